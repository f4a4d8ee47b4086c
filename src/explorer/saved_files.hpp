#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Files the explorer saves: a set written together or not at all.

namespace orvask {

struct SavedFile {
  QString path;
  QByteArray bytes;
};

// Writes every file of `files` or none. Each is written completely under a temporary name beside
// it first (symlinks followed, the mode of a file it replaces kept); then they are put in place
// one after the other, and when one cannot be, those already placed get their old files back
// (or are removed when they were new). An empty text when written, else why not, naming the file.
QString SaveTogether(const std::vector<SavedFile>& files);

}  // namespace orvask
