/*
 * Checks that SaveTogether replaces a set of files as a unit, working on real files in a fresh
 * temporary folder for each case. A case first builds the old state, then lists the folder, saves
 * a table through a symlink along with its description, and compares contents, permissions and the
 * folder listing with what was there before. An empty string returned means success; otherwise the
 * text names the path that failed.
 */
#include "explorer/saved_files.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace orvask {
namespace {

// A file that can't be opened yields "(none)", so a missing file differs from an empty one.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// A failed ASSERT here leaves only this helper; the calling test runs on.
void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

constexpr QFile::Permissions kMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
// QFile::permissions also reports the current user's rights as separate flags; masking with these
// nine bits drops them before the comparison with kMode.
constexpr QFile::Permissions kModeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

struct SaveCase {
  const char* what;
  bool tableExists;  // an old t.csv, behind the symlink link.csv
  bool folderAtDescription;
  bool written;
};

// The table through a symlink and its description: both or neither, and nothing else left.
TEST(SaveTogether, WritesEveryFileOrNone) {
  const SaveCase cases[] = {
      {"new files", false, false, true},
      {"replacing old ones", true, false, true},
      {"a folder where the description goes", false, true, false},
      {"a folder there, an old table", true, true, false},
  };
  for (const SaveCase& c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString table = dir.filePath(QStringLiteral("t.csv"));
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    const QString description = dir.filePath(QStringLiteral("link.csv.json"));
    // Without an old table the link dangles, so a successful save has to create t.csv at its
    // target.
    ASSERT_TRUE(QFile::link(table, link));
    if (c.tableExists) {
      Put(table, "old table\n");
      ASSERT_TRUE(QFile::setPermissions(table, kMode));
      Put(description, "old description\n");
    }
    if (c.folderAtDescription) {
      // An old description would block mkdir; where none exists, the failed removal doesn't
      // matter.
      QFile::remove(description);
      ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("link.csv.json")));
    }
    // QDir::System makes the listing include a dangling symlink.
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    const QString failure =
        SaveTogether({{link, "new table\n"}, {description, "new description\n"}});
    EXPECT_EQ(failure.isEmpty(), c.written) << c.what << ": " << failure.toStdString();
    if (!c.written) {
      EXPECT_TRUE(failure.startsWith(description)) << c.what << ": " << failure.toStdString();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.what;
    const QByteArray oldTable = c.tableExists ? "old table\n" : "(none)";
    EXPECT_EQ(Bytes(table), c.written ? "new table\n" : oldTable) << c.what;
    if (!c.folderAtDescription) {
      EXPECT_EQ(Bytes(description), c.written ? "new description\n" : "old description\n")
          << c.what;
    }
    if (c.tableExists) {  // the mode of the file replaced
      EXPECT_EQ(QFile::permissions(table) & kModeBits, kMode) << c.what;
    }
    QStringList after =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QStringList expected = before;
    // For "new files" the folder goes from link.csv alone to three entries; any leftover temporary
    // file would break the equality.
    if (c.written && !c.tableExists)
      expected << QStringLiteral("link.csv.json") << QStringLiteral("t.csv");
    expected.sort();
    after.sort();
    expected.removeDuplicates();
    EXPECT_EQ(after, expected) << c.what;
  }
}

}  // namespace
}  // namespace orvask
