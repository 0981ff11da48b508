// The settings store's file: what it writes reads back, and a write that
// fails (a full disk, a refused folder) is reported and keeps the old file.
#include "platform/core/settingsstore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/core/files.h"
#include "tests/common/testutil.h"
#include "tests/common/tinydisk.h"

namespace {

const QString kKey = QStringLiteral("Software\\Kaltoren\\Ablaufchronistik\\V1.0");

// Points the store at another folder for one test.
class StoreFolder {
 public:
  explicit StoreFolder(const QString& dir) { SettingsStore::setBaseDirectory(dir); }
  ~StoreFolder() { SettingsStore::setBaseDirectory(previous_); }

 private:
  QString previous_ = QFileInfo(QFileInfo(SettingsStore::filePath()).absolutePath()).absolutePath();
};

// A disk with no room, or with room for a page but not for the new file:
// the write is refused and the old file stays as it was.
TEST(SettingsStoreFile, FullDiskIsReportedAndKeepsTheOldFile) {
  const struct {
    const char* name;
    qint64 freeBytes;
    int newValueSize;
  } cases[] = {
      {"no room at all", 0, 40},
      {"one page free, two needed", 4096, 6000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TinyDisk disk;
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    StoreFolder folder(disk.path(QString()));
    {
      SettingsStore store(kKey);
      store.writeString(QStringLiteral("Pfad"), QStringLiteral("/home/service/logs"));
      ASSERT_TRUE(store.flush()) << store.errorText().toStdString();
    }
    const std::string before = testutil::ReadFile(SettingsStore::filePath());
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(disk.Fill());
    ASSERT_TRUE(disk.Free(c.freeBytes));
    {
      SettingsStore store(kKey);
      store.writeString(QStringLiteral("Pfad"), QString(c.newValueSize, QLatin1Char('x')));
      EXPECT_FALSE(store.flush());
      EXPECT_EQ(store.errorText(), QStringLiteral("Kein Speicherplatz auf dem Datenträger"));
    }
    EXPECT_EQ(testutil::ReadFile(SettingsStore::filePath()), before);
    EXPECT_EQ(QDir(disk.path(QStringLiteral("Kaltoren"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
}

// A store whose folder is a file cannot be written; the reason says why.
TEST(SettingsStoreFile, RefusedFolderGivesAGermanReason) {
  QTemporaryDir dir;
  StoreFolder folder(dir.path());
  ASSERT_TRUE(testutil::WriteFile(QDir(dir.path()).filePath(QStringLiteral("Kaltoren")), "a file"));
  SettingsStore store(kKey);
  store.writeString(QStringLiteral("Pfad"), QStringLiteral("/home"));
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(store.errorText(), QStringLiteral("Ein Teil des Pfades ist kein Ordner"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Kaltoren")});
}

// The file holds the mail password: only its user may read it. A new file
// is 0600 in a new folder 0700, whatever the umask lets through; a wider
// file is narrowed at its next write.
TEST(SettingsStoreFile, OnlyItsUserMayReadTheFile) {
  QTemporaryDir dir;
  StoreFolder folder(dir.path());
  const auto modeOf = [](const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
  };
  const QString file = SettingsStore::filePath();
  // Nothing masked: the modes are the store's own.
  struct NoUmask {
    mode_t before = ::umask(0);
    ~NoUmask() { ::umask(before); }
  } noUmask;
  {
    SettingsStore store(kKey);
    store.writeString(QStringLiteral("Data"), QStringLiteral("6B656E6E776F7274"));
    EXPECT_TRUE(store.flush()) << store.errorText().toStdString();
  }
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(QFileInfo(file).absolutePath()), 0700u);

  for (const mode_t wide : {0644, 0666, 0640}) {
    SCOPED_TRACE(wide);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), wide), 0);
    {
      SettingsStore store(kKey);
      store.writeString(QStringLiteral("Pfad"), QStringLiteral("/home/service/logs%1").arg(wide));
      EXPECT_TRUE(store.flush()) << store.errorText().toStdString();
    }
    EXPECT_EQ(modeOf(file), 0600u);
    SettingsStore reread(kKey);
    EXPECT_EQ(reread.readString(QStringLiteral("Pfad")), QStringLiteral("/home/service/logs%1").arg(wide));
  }
}

}  // namespace
