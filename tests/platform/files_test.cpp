// The file layer: whole-file reads, saves through a new file, and the
// German reasons of failures.
#include "platform/core/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <tuple>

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

// Each test gets its own fresh temporary folder, removed with the fixture, so listings see only
// what that test made.
class FilesTest : public ::testing::Test {
 public:
  QString PathOf(const QString& name) const { return QDir(dir.path()).filePath(name); }
  // Hidden and System are included so that a leftover hidden temporary file or a special node
  // would show up and fail the listing checks.
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
  QTemporaryDir dir;
};

// The table covers ordinary errno values, the module's own codes for paths that are no file, and
// numbers it has no text for (0, negative, very large), which must come out as "Systemfehler" plus
// the number.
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
      {ELOOP, "Die Verknüpfungen im Pfad verweisen im Kreis aufeinander"},
      {files::kIsAPipe, "Der Pfad bezeichnet eine Pipe (FIFO), keine Datei"},
      {files::kIsASocket, "Der Pfad bezeichnet einen Socket, keine Datei"},
      {files::kIsADevice, "Der Pfad bezeichnet ein Gerät, keine Datei"},
      {files::kNotAFile, "Der Pfad bezeichnet keine Datei"},
      {-3, "Systemfehler -3"},
      {100000, "Systemfehler 100000"},
  };
  // The literals hold UTF-8 umlauts, hence fromUtf8; the streamed error number names the failing
  // case.
  for (const auto& c : cases) EXPECT_EQ(files::ErrorText(c.error), QString::fromUtf8(c.text)) << c.error;
}

// No error number gives the system's English text or "Unknown error".
TEST(FileErrorText, NeverEnglish) {
  // Every errno from 1 to 139 is checked against the system's own text, and the substrings
  // "nknown" and "rror" catch "Unknown"/"unknown" and "Error"/"error" alike.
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
  // Large data first, then small, then empty, so the last save shows that an empty save also
  // replaces the content rather than leaving "small".
  for (const std::string& data : {BigData(), std::string("small\r\n"), std::string()}) {
    QString reason;
    ASSERT_TRUE(files::WriteAtomic(target, data, &reason)) << reason.toStdString();
    EXPECT_EQ(ReadFile(target), data);
    // Only the target may be listed after each save: no temporary file stays beside it.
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
  // Size counts every byte handed to Write, the empty write included: 1 + big.size() + 0 + 3 =
  // big.size() + 4.
  EXPECT_EQ(out.Size(), static_cast<int64_t>(big.size() + 4));
  QString reason;
  ASSERT_TRUE(out.Commit(&reason)) << reason.toStdString();
  EXPECT_EQ(ReadFile(target), "a" + big + "z\r\n");
}

// The SaveFile goes out of scope without Commit after big data has already been written out, yet
// the old content stays and no temporary file is left.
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
      // The step is cast to int so that the enum prints in the trace.
      SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.step) << ", errno " << c.error << ", "
                                      << data.size() << " bytes");
      // Each case starts from the same old content, since a case that wrongly replaced the file
      // would otherwise hide later ones.
      ASSERT_TRUE(testutil::WriteFile(target, "old"));
      // The injected failure is declared in the loop body, so it ends with each case. EEXIST at
      // Create yields a reason that the error-text table does not list.
      files::SaveFailure failure(c.step, c.error);
      QString reason;
      EXPECT_FALSE(files::WriteAtomic(target, data, &reason));
      EXPECT_EQ(reason, QString::fromUtf8(c.reason));
      EXPECT_EQ(ReadFile(target), "old");
      EXPECT_EQ(Entries(), QStringList{QStringLiteral("log.kvm")});
    }
  }
}

// The folder sync comes after the rename, so the new content is already in place; the save still
// returns false with the reason.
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

// With umask 027 a new file gets 0666 & ~027 = 0640; the replaced file's 0604 would become 0600
// under the umask, so 0604 afterwards shows its mode was carried over.
TEST_F(FilesTest, NewFileFollowsTheUmaskAndAReplacedFileKeepsItsMode) {
  const mode_t before = ::umask(027);
  const QString fresh = PathOf(QStringLiteral("new.kvm"));
  const QString kept = PathOf(QStringLiteral("kept.kvm"));
  ASSERT_TRUE(testutil::WriteFile(kept, "old"));
  ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0604), 0);
  const bool wroteFresh = files::WriteAtomic(fresh, "x", nullptr);
  const bool wroteKept = files::WriteAtomic(kept, "y", nullptr);
  ::umask(before);
  // Assertions come only after the umask is restored, because a failing ASSERT returns at once and
  // would leave 027 in force for later tests.
  ASSERT_TRUE(wroteFresh);
  ASSERT_TRUE(wroteKept);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
  // Masking with 07777 drops the file-type bits from st_mode.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadFile(kept), "y");
}

// The link itself must stay a link while the file it names gets the new content.
TEST_F(FilesTest, SaveThroughALinkReplacesTheLinkedFile) {
  const QString real = PathOf(QStringLiteral("real.kvm"));
  const QString link = PathOf(QStringLiteral("link.kvm"));
  ASSERT_TRUE(testutil::WriteFile(real, "old"));
  ASSERT_TRUE(QFile::link(real, link));
  ASSERT_TRUE(files::WriteAtomic(link, "new", nullptr));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadFile(real), "new");
}

// A link whose file does not exist yet (also through a relative chain of
// links) gets that file; the links stay links. A loop of links is refused
// with a German reason and changes nothing.
TEST_F(FilesTest, SaveThroughADanglingLinkCreatesTheNamedFileAndALoopIsRefused) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  const std::string base = QFile::encodeName(dir.path()).toStdString();
  ASSERT_EQ(::symlink((base + "/new.kvm").c_str(), (base + "/absolute.kvm").c_str()), 0);
  // A relative chain: first.kvm points to sub/second.kvm, whose own target is read relative to
  // sub, so the file reached is sub/target.kvm.
  ASSERT_EQ(::symlink("sub/second.kvm", (base + "/first.kvm").c_str()), 0);
  ASSERT_EQ(::symlink("target.kvm", (base + "/sub/second.kvm").c_str()), 0);
  const struct {
    const char* link;
    const char* file;
  } cases[] = {
      {"absolute.kvm", "new.kvm"},
      {"first.kvm", "sub/target.kvm"},
  };
  for (const auto& c : cases) {
    QString reason;
    // The link name is written as the data, so the read-back shows which case created which file.
    EXPECT_TRUE(files::WriteAtomic(PathOf(QString::fromUtf8(c.link)), c.link, &reason))
        << c.link << ": " << reason.toStdString();
    EXPECT_TRUE(QFileInfo(PathOf(QString::fromUtf8(c.link))).isSymLink()) << c.link;
    EXPECT_EQ(ReadFile(PathOf(QString::fromUtf8(c.file))), c.link);
  }
  // The link in the middle of the chain also stays a link.
  EXPECT_TRUE(QFileInfo(PathOf(QStringLiteral("sub/second.kvm"))).isSymLink());

  ASSERT_EQ(::symlink("loop-b.kvm", (base + "/loop-a.kvm").c_str()), 0);
  ASSERT_EQ(::symlink("loop-a.kvm", (base + "/loop-b.kvm").c_str()), 0);
  // A two-link loop and a link to itself; only loop-a.kvm and self.kvm are saved to, and all three
  // must stay links.
  ASSERT_EQ(::symlink("self.kvm", (base + "/self.kvm").c_str()), 0);
  for (const char* name : {"loop-a.kvm", "self.kvm"}) {
    QString reason;
    EXPECT_FALSE(files::WriteAtomic(PathOf(QString::fromUtf8(name)), "data", &reason)) << name;
    EXPECT_EQ(reason, QStringLiteral("Die Verknüpfungen im Pfad verweisen im Kreis aufeinander")) << name;
  }
  for (const char* name : {"loop-a.kvm", "loop-b.kvm", "self.kvm"})
    EXPECT_TRUE(QFileInfo(PathOf(QString::fromUtf8(name))).isSymLink()) << name;
  // The links remain listed, so only names containing ".tmp" are checked for leftovers.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".tmp")),
            QStringList());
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
    // folder.kvm exists as a folder and gives the folder reason; missing/log.kvm lies in a folder
    // that does not exist.
    EXPECT_FALSE(files::WriteAtomic(PathOf(QString::fromUtf8(c.name)), "data", &reason)) << c.name;
    EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.name;
  }
  EXPECT_TRUE(QFileInfo(PathOf(QStringLiteral("folder.kvm"))).isDir());
  // The folder is not listed as a file, so an empty listing means no temporary file was made.
  EXPECT_EQ(Entries(), QStringList());
}

// A save onto a named pipe, a socket or a device, also through a link, is
// refused with a German reason: what stands there stays as it was and no
// new file is left beside it.
TEST_F(FilesTest, SaveOntoAPathThatIsNoFileIsRefusedAndLeavesIt) {
  using testutil::NodeKind;
  const struct {
    const char* name;
    NodeKind kind;
    const char* link;  // saved through this link when set
    const char* reason;
  } cases[] = {
      {"pipe.kvm", NodeKind::Pipe, nullptr, "Der Pfad bezeichnet eine Pipe (FIFO), keine Datei"},
      {"socket.kvm", NodeKind::Socket, nullptr, "Der Pfad bezeichnet einen Socket, keine Datei"},
      {"device.kvm", NodeKind::Device, nullptr, "Der Pfad bezeichnet ein Gerät, keine Datei"},
      {"linked-pipe", NodeKind::Pipe, "to-pipe.kvm", "Der Pfad bezeichnet eine Pipe (FIFO), keine Datei"},
      {"linked-device", NodeKind::Device, "to-device.kvm", "Der Pfad bezeichnet ein Gerät, keine Datei"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString node = PathOf(QString::fromUtf8(c.name));
    // A pipe or socket must always be made; only a device node may fail, and then that case is
    // skipped with a log line.
    if (!testutil::MakeNode(c.kind, node)) {
      ASSERT_EQ(c.kind, NodeKind::Device) << "a pipe and a socket can always be made";
      GTEST_LOG_(INFO) << "no device node can be made here: " << c.name << " not tried";
      continue;
    }
    QString target = node;
    if (c.link) {
      target = PathOf(QString::fromUtf8(c.link));
      ASSERT_TRUE(QFile::link(node, target));
    }
    QString reason;
    // The refusal must hold even for large data.
    EXPECT_FALSE(files::WriteAtomic(target, BigData(), &reason));
    // Compared as std::string so that a mismatch prints readable text.
    EXPECT_EQ(reason.toStdString(), c.reason);
    EXPECT_TRUE(testutil::IsNode(c.kind, node));
    if (c.link) {
      EXPECT_TRUE(QFileInfo(target).isSymLink());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".tmp")),
              QStringList());
  }
}

// The whole file must come back in one call, without a size limit cutting it.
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
  // "Name:" is a field that the process status file contains, which shows its content was read.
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
    // The reason is reused across cases; clearing it keeps an earlier case's reason from passing a
    // later check.
    reason.clear();
    EXPECT_FALSE(files::ReadAll(c.path, out, &reason)) << c.path.toStdString();
    EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.path.toStdString();
  }
}

// A path that is no file: a pipe that nobody writes, a pipe whose writer
// never closes, a socket, an endless device and an empty one. Each is
// refused at once with a German reason, before a byte is read; none may
// hold the reader. A read that does not come back in time fails the test,
// and the test then ends the pipe's writing side so that the reader comes
// back.
TEST_F(FilesTest, PathsThatAreNoFileAreRefusedBeforeTheyAreRead) {
  const std::string base = QFile::encodeName(dir.path()).toStdString();
  const std::string silent = base + "/silent.fifo";
  const std::string busy = base + "/busy.fifo";
  const std::string socketPath = base + "/control.sock";
  ASSERT_EQ(::mkfifo(silent.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(busy.c_str(), 0600), 0);
  // The writer of "busy" wrote a little and stays.
  const int busyWriter = ::open(busy.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(busyWriter, 0);
  // Three bytes wait in "busy", so a reader there would get data and no end of file.
  ASSERT_EQ(::write(busyWriter, "997", 3), 3);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path plus its terminating zero must fit sun_path, which the memcpy below relies on.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Binding creates the socket node on disk; no listen is needed for a path that is a socket.
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  // Lets a reader held in a pipe come back: a writer that comes and goes
  // ends the open, the end of the writing side ends the read.
  const std::function<void()> releaseSilent = [&silent] {
    // A non-blocking write-only open of a FIFO succeeds only while a reader has it open; opening
    // and closing again gives that reader its open and then end of file.
    const int w = ::open(silent.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (w >= 0) ::close(w);
  };
  int busyWriterLeft = busyWriter;
  // Closing the last writer gives a held reader end of file; setting -1 keeps the final cleanup
  // from closing it twice.
  const std::function<void()> releaseBusy = [&busyWriterLeft] {
    ::close(busyWriterLeft);
    busyWriterLeft = -1;
  };
  const std::function<void()> nothing = [] {};
  const struct {
    std::string path;
    const char* reason;
    // The release functions are held by reference; the named std::function objects outlive the
    // cases array.
    const std::function<void()>& release;
  } cases[] = {
      {silent, "Der Pfad bezeichnet eine Pipe (FIFO), keine Datei", releaseSilent},
      {busy, "Der Pfad bezeichnet eine Pipe (FIFO), keine Datei", releaseBusy},
      {socketPath, "Der Pfad bezeichnet einen Socket, keine Datei", nothing},
      {"/dev/zero", "Der Pfad bezeichnet ein Gerät, keine Datei", nothing},
      {"/dev/null", "Der Pfad bezeichnet ein Gerät, keine Datei", nothing},
  };
  for (const auto& c : cases) {
    const QString path = QFile::decodeName(c.path.c_str());
    // Each read runs on its own thread so that a blocked read cannot stop the test; the path is
    // captured by value.
    auto read = std::async(std::launch::async, [path] {
      std::string out;
      QString reason;
      const bool ok = files::ReadAll(path, out, &reason);
      return std::make_tuple(ok, reason, out.size());
    });
    // After a failed wait the release is run, and get() below then waits for the read to come
    // back.
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << c.path << ": the read did not come back";
      c.release();
    }
    const auto [ok, reason, bytes] = read.get();
    EXPECT_FALSE(ok) << c.path;
    EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.path;
    // Zero bytes shows the refusal came before reading: neither the waiting "997" nor /dev/zero's
    // endless stream was taken.
    EXPECT_EQ(bytes, 0u) << c.path;

    // For the two pipes, opening alone must already return the pipe code, without waiting for a
    // writer.
    if (c.path == silent || c.path == busy) {
      // The open itself answers at once and says what it is.
      auto opened = std::async(std::launch::async, [path] {
        files::InputFile f;
        return f.Open(path);
      });
      if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << c.path << ": the open did not come back";
        const int w = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (w >= 0) ::close(w);
      }
      EXPECT_EQ(opened.get(), files::kIsAPipe) << c.path;
    }
  }
  // Closes the busy writer only if the release did not already.
  if (busyWriterLeft >= 0) ::close(busyWriterLeft);
  ::close(listener);
}

// A real full disk: the failure shows at the write of a large file and at
// the final write of a small one.
TEST_F(FilesTest, FullDiskKeepsTheOldFile) {
  // TinyDisk provides a small file system; when it cannot be set up here the test is skipped with
  // its reason.
  testutil::TinyDisk disk;
  if (!disk.ok()) GTEST_SKIP() << disk.why();
  const QString target = disk.path(QStringLiteral("log.kvm"));
  ASSERT_TRUE(testutil::WriteFile(target, "old"));
  QString reason;
  // BigData exceeds the free space, so the failure shows while writing.
  EXPECT_FALSE(files::WriteAtomic(target, BigData(), &reason));
  EXPECT_EQ(reason, QStringLiteral("Kein Speicherplatz auf dem Datenträger"));
  EXPECT_EQ(ReadFile(target), "old");
  // After Fill even a small log fails, at its final write.
  ASSERT_TRUE(disk.Fill());
  reason.clear();
  EXPECT_FALSE(files::WriteAtomic(target, "a small log\r\n", &reason));
  EXPECT_EQ(reason, QStringLiteral("Kein Speicherplatz auf dem Datenträger"));
  EXPECT_EQ(ReadFile(target), "old");
  // Exactly two files stay in the folder, the target among them, so neither failed save left a
  // temporary file.
  EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
