#include "explorer/saved_files.hpp"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace orvask {
namespace {

namespace fs = std::filesystem;

QString Failure(const QString& path, const QString& why) {
  return QStringLiteral("%1 konnte nicht geschrieben werden: %2").arg(path, why);
}

// A file put in place, and a hard link to the one it replaced (empty when it was new).
struct Placed {
  fs::path target;
  fs::path old;
};

// The file behind any symlinks, as QSaveFile writes it; the file has to exist.
fs::path RealFile(const QString& path) {
  return fs::path(QFile::encodeName(QFileInfo(path).canonicalFilePath()).toStdString());
}

void PutBack(const std::vector<Placed>& placed) {
  std::error_code ignored;
  for (auto p = placed.rbegin(); p != placed.rend(); ++p) {
    if (p->old.empty())
      fs::remove(p->target, ignored);
    else
      fs::rename(p->old, p->target, ignored);
  }
}

}  // namespace

QString SaveTogether(const std::vector<SavedFile>& files) {
  // Uncommitted, a QSaveFile removes its temporary when it goes.
  std::vector<std::unique_ptr<QSaveFile>> written;
  for (const SavedFile& f : files) {
    auto file = std::make_unique<QSaveFile>(f.path);
    if (!file->open(QIODevice::WriteOnly) || file->write(f.bytes) != f.bytes.size())
      return Failure(f.path, file->errorString());
    written.push_back(std::move(file));
  }
  std::vector<Placed> placed;
  for (std::size_t k = 0; k < files.size(); ++k) {
    Placed p;
    if (QFileInfo::exists(files[k].path)) {
      p.target = RealFile(files[k].path);
      p.old = p.target;
      p.old += ".old-" + std::to_string(QRandomGenerator::global()->generate64());
      // Neither replaces a file of that name; a copy where the file system has no hard links.
      std::error_code error;
      fs::create_hard_link(p.target, p.old, error);
      if (error && error != std::errc::file_exists) {
        error.clear();
        if (!fs::copy_file(p.target, p.old, error) && error != std::errc::file_exists) {
          std::error_code ignored;
          fs::remove(p.old, ignored);
        }
      }
      if (error) {
        PutBack(placed);
        return Failure(files[k].path, QString::fromStdString(error.message()));
      }
    }
    if (!written[k]->commit()) {
      std::error_code ignored;
      if (!p.old.empty())
        fs::remove(p.old, ignored);
      PutBack(placed);
      return Failure(files[k].path, written[k]->errorString());
    }
    if (p.target.empty())
      p.target = RealFile(files[k].path);
    placed.push_back(std::move(p));
  }
  std::error_code ignored;
  for (const Placed& p : placed) {
    if (!p.old.empty())
      fs::remove(p.old, ignored);
  }
  return {};
}

}  // namespace orvask
