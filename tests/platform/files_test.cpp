// The file layer: whole-file reads, saves through a new file, and the
// German reasons of failures.
#include "platform/core/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <string>

#include "tests/common/testutil.h"
#include "tests/common/tinydisk.h"
#include "tests/support/savefailure.h"

namespace {

using files::SaveStep;
using testutil::ReadFile;

// Data larger than the writer's buffer, so that writes happen before the
// commit as well as in it.
std::string BigData() {
  std::string data;
  for (int i = 0; data.size() < 300 * 1024; ++i) data += "line " + std::to_string(i) + "\r\n";
  return data;
}

class FilesTest : public ::testing::Test {
 public:
  QString PathOf(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
  QTemporaryDir dir;
};

TEST(FileErrorText, GermanReasons) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {ENOSPC, "Kein Speicherplatz auf dem Datenträger"},
      {EACCES, "Zugriff verweigert"},
      {EPERM, "Zugriff verweigert"},
      {EROFS, "Der Datenträger ist schreibgeschützt"},
      {EIO, "Ein- oder Ausgabefehler des Datenträgers"},
      {EDQUOT, "Das Speicherkontingent auf dem Datenträger ist erschöpft"},
      {ENOENT, "Die Datei oder der Ordner ist nicht vorhanden"},
      {ENOTDIR, "Ein Teil des Pfades ist kein Ordner"},
      {EISDIR, "Der Pfad bezeichnet einen Ordner"},
      {ENAMETOOLONG, "Der Dateiname ist zu lang"},
      {EFBIG, "Die Datei ist zu groß"},
      {EMFILE, "Zu viele geöffnete Dateien"},
      {ENFILE, "Zu viele geöffnete Dateien"},
      {0, "Systemfehler 0"},
      {-3, "Systemfehler -3"},
      {100000, "Systemfehler 100000"},
  };
  for (const auto& c : cases) EXPECT_EQ(files::ErrorText(c.error), QString::fromUtf8(c.text)) << c.error;
}

// No error number gives the system's English text or "Unknown error".
TEST(FileErrorText, NeverEnglish) {
  for (int e = 1; e < 140; ++e) {
    const QString text = files::ErrorText(e);
    const QString english = QString::fromLocal8Bit(std::strerror(e));
    EXPECT_NE(text, english) << e;
    EXPECT_FALSE(text.contains(QStringLiteral("nknown"))) << e;
    EXPECT_FALSE(text.contains(QStringLiteral("rror"))) << e;
    EXPECT_FALSE(text.isEmpty()) << e;
  }
}

TEST_F(FilesTest, SaveReplacesTheFileAndLeavesNothingElse) {
  const QString target = PathOf(QStringLiteral("log.kvm"));
  ASSERT_TRUE(testutil::WriteFile(target, "old"));
  for (const std::string& data : {BigData(), std::string("small\r\n"), std::string()}) {
    QString reason;
    ASSERT_TRUE(files::WriteAtomic(target, data, &reason)) << reason.toStdString();
    EXPECT_EQ(ReadFile(target), data);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("log.kvm")});
  }
}

TEST_F(FilesTest, SaveInPiecesCountsItsBytes) {
  const QString target = PathOf(QStringLiteral("pieces.kvm"));
  const std::string big = BigData();
  files::SaveFile out(target);
  out.Write("a");
  out.Write(big);
  out.Write("");
  out.Write("z\r\n");
  EXPECT_EQ(out.Size(), static_cast<int64_t>(big.size() + 4));
  QString reason;
  ASSERT_TRUE(out.Commit(&reason)) << reason.toStdString();
  EXPECT_EQ(ReadFile(target), "a" + big + "z\r\n");
}

TEST_F(FilesTest, SaveThatIsNotCommittedLeavesNothing) {
  const QString target = PathOf(QStringLiteral("log.kvm"));
  ASSERT_TRUE(testutil::WriteFile(target, "old"));
  {
    files::SaveFile out(target);
    out.Write(BigData());
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("log.kvm")});
}

// Every step failing in turn, on small data (written only at the commit)
// and on large data (written while it comes).
TEST_F(FilesTest, FailingStepKeepsTheOldFile) {
  const struct {
    SaveStep step;
    int error;
    const char* reason;
  } cases[] = {
      {SaveStep::Create, EACCES, "Zugriff verweigert"},
      {SaveStep::Create, ENOSPC, "Kein Speicherplatz auf dem Datenträger"},
      {SaveStep::Create, EEXIST, "Die Datei ist bereits vorhanden"},
      {SaveStep::Write, ENOSPC, "Kein Speicherplatz auf dem Datenträger"},
      {SaveStep::Write, EIO, "Ein- oder Ausgabefehler des Datenträgers"},
      {SaveStep::Write, EDQUOT, "Das Speicherkontingent auf dem Datenträger ist erschöpft"},
      {SaveStep::Sync, EIO, "Ein- oder Ausgabefehler des Datenträgers"},
      {SaveStep::Sync, EDQUOT, "Das Speicherkontingent auf dem Datenträger ist erschöpft"},
      {SaveStep::Close, EIO, "Ein- oder Ausgabefehler des Datenträgers"},
      {SaveStep::Close, ENOSPC, "Kein Speicherplatz auf dem Datenträger"},
      {SaveStep::Rename, EACCES, "Zugriff verweigert"},
      {SaveStep::Rename, EXDEV, "Die Ordner liegen auf verschiedenen Datenträgern"},
      {SaveStep::Rename, ENAMETOOLONG, "Der Dateiname ist zu lang"},
  };
  const QString target = PathOf(QStringLiteral("log.kvm"));
  for (const std::string& data : {std::string("small\r\n"), BigData()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.step) << ", errno " << c.error << ", "
                                      << data.size() << " bytes");
      ASSERT_TRUE(testutil::WriteFile(target, "old"));
      files::SaveFailure failure(c.step, c.error);
      QString reason;
      EXPECT_FALSE(files::WriteAtomic(target, data, &reason));
      EXPECT_EQ(reason, QString::fromUtf8(c.reason));
      EXPECT_EQ(ReadFile(target), "old");
      EXPECT_EQ(Entries(), QStringList{QStringLiteral("log.kvm")});
    }
  }
}

TEST_F(FilesTest, FailingFolderSyncIsReportedAfterTheRename) {
  const QString target = PathOf(QStringLiteral("log.kvm"));
  ASSERT_TRUE(testutil::WriteFile(target, "old"));
  files::SaveFailure failure(SaveStep::SyncFolder, EIO);
  QString reason;
  EXPECT_FALSE(files::WriteAtomic(target, "new", &reason));
  EXPECT_EQ(reason, QStringLiteral("Ein- oder Ausgabefehler des Datenträgers"));
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("log.kvm")});
}

TEST_F(FilesTest, NewFileFollowsTheUmaskAndAReplacedFileKeepsItsMode) {
  const mode_t before = ::umask(027);
  const QString fresh = PathOf(QStringLiteral("new.kvm"));
  const QString kept = PathOf(QStringLiteral("kept.kvm"));
  ASSERT_TRUE(testutil::WriteFile(kept, "old"));
  ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0604), 0);
  const bool wroteFresh = files::WriteAtomic(fresh, "x", nullptr);
  const bool wroteKept = files::WriteAtomic(kept, "y", nullptr);
  ::umask(before);
  ASSERT_TRUE(wroteFresh);
  ASSERT_TRUE(wroteKept);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadFile(kept), "y");
}

TEST_F(FilesTest, SaveThroughALinkReplacesTheLinkedFile) {
  const QString real = PathOf(QStringLiteral("real.kvm"));
  const QString link = PathOf(QStringLiteral("link.kvm"));
  ASSERT_TRUE(testutil::WriteFile(real, "old"));
  ASSERT_TRUE(QFile::link(real, link));
  ASSERT_TRUE(files::WriteAtomic(link, "new", nullptr));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadFile(real), "new");
}

TEST_F(FilesTest, SaveOntoAFolderOrIntoAMissingFolderFails) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.kvm")));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"folder.kvm", "Der Pfad bezeichnet einen Ordner"},
      {"missing/log.kvm", "Die Datei oder der Ordner ist nicht vorhanden"},
  };
  for (const auto& c : cases) {
    QString reason;
    EXPECT_FALSE(files::WriteAtomic(PathOf(QString::fromUtf8(c.name)), "data", &reason)) << c.name;
    EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.name;
  }
  EXPECT_TRUE(QFileInfo(PathOf(QStringLiteral("folder.kvm"))).isDir());
  EXPECT_EQ(Entries(), QStringList());
}

TEST_F(FilesTest, ReadGivesTheWholeFileOrAGermanReason) {
  const std::string big = BigData();
  const QString file = PathOf(QStringLiteral("big.kvm"));
  ASSERT_TRUE(testutil::WriteFile(file, big));
  std::string out;
  QString reason;
  ASSERT_TRUE(files::ReadAll(file, out, &reason));
  EXPECT_EQ(out, big);
  // A file that reports no size is read to its end.
  ASSERT_TRUE(files::ReadAll(QStringLiteral("/proc/self/status"), out, &reason));
  EXPECT_NE(out.find("Name:"), std::string::npos);

  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  const struct {
    QString path;
    const char* reason;
  } cases[] = {
      {PathOf(QStringLiteral("missing.kvm")), "Die Datei oder der Ordner ist nicht vorhanden"},
      {PathOf(QStringLiteral("folder")), "Der Pfad bezeichnet einen Ordner"},
      {PathOf(QStringLiteral("big.kvm/x")), "Ein Teil des Pfades ist kein Ordner"},
  };
  for (const auto& c : cases) {
    reason.clear();
    EXPECT_FALSE(files::ReadAll(c.path, out, &reason)) << c.path.toStdString();
    EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.path.toStdString();
  }
}

// A real full disk: the failure shows at the write of a large file and at
// the final write of a small one.
TEST_F(FilesTest, FullDiskKeepsTheOldFile) {
  testutil::TinyDisk disk;
  if (!disk.ok()) GTEST_SKIP() << disk.why();
  const QString target = disk.path(QStringLiteral("log.kvm"));
  ASSERT_TRUE(testutil::WriteFile(target, "old"));
  QString reason;
  EXPECT_FALSE(files::WriteAtomic(target, BigData(), &reason));
  EXPECT_EQ(reason, QStringLiteral("Kein Speicherplatz auf dem Datenträger"));
  EXPECT_EQ(ReadFile(target), "old");
  ASSERT_TRUE(disk.Fill());
  reason.clear();
  EXPECT_FALSE(files::WriteAtomic(target, "a small log\r\n", &reason));
  EXPECT_EQ(reason, QStringLiteral("Kein Speicherplatz auf dem Datenträger"));
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
