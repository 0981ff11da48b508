// Opening, saving, marked rows, the terminal-data import and the
// unsaved-data question of the main window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "tests/common/controls.h"
#include "tests/support/changingfile.h"
#include "tests/workbench/ui/log_fixture.h"
#include "workbench/core/logfile.h"

namespace {

using testutil::Control;

using logtest::CrLf;
using logtest::Entries;
using logtest::Header;
using logtest::SampleLog;
using testutil::ReadFile;
using testutil::W;

// Fixture for the main-window log tests; `ImportSample` leaves an imported, unsaved log with no
// boxes recorded, which the unsaved-data question tests start from.
class LogFilesTest : public logtest::MainWindowFixture {
 public:
  // Imports a terminal capture of the sample entries, one delimiter at each
  // end of a line; the data then count as unsaved.
  void ImportSample() {
    // Wraps each sample entry in one delimiter byte on either side, as a terminal capture holds
    // it; the import is expected to strip both.
    LineList capture;
    for (const auto& e : Entries()) capture.push_back("\x02" + e + "\x03");
    Import(Write(QStringLiteral("capture.txt"), CrLf(capture)));
    // The import itself sets the unsaved flag; the question tests depend on this, so a failure
    // here stops the test instead of giving misleading answers later.
    ASSERT_TRUE(Doc().Unsaved());
    // Later checks count boxes from zero, so the import's own boxes must not remain.
    dialogs.shown.clear();
  }
};

// Opening and then saving must reproduce the input byte for byte, including the bytes an editor or
// text layer would normally change.
TEST_F(LogFilesTest, OpenThenSaveKeepsEveryByte) {
  // The NUL case uses the four-argument std::string constructor, because a plain literal would end
  // at the NUL and drop "b".
  const std::string data = CrLf({
      Header(),
      Entries()[0] + "   ",                    // trailing blanks
      Entries()[1] + W(" Ä Ö Ü ß äöü €"),      // Windows-1252 letters
      Entries()[2] + std::string(" a\0b", 4),  // a NUL byte
      Header(),                                // a second header line
      Entries()[4],
  });
  // The blank in the name checks that the title is taken whole: "Kreuzung 7.kvm" gives the title
  // "Kreuzung 7".
  const QString in = Write(QStringLiteral("Kreuzung 7.kvm"), data);
  Open(in);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
  // Opening asks for exactly one file, through the open dialog in the test directory.
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(files.requests[0].kind, FileDialogRequest::Open);
  EXPECT_EQ(files.requests[0].filter, QStringLiteral("Tagebuch Daten (*.kvm)"));
  EXPECT_EQ(files.requests[0].directory, dir.path());
  // All six lines are kept raw, both header lines included; the list shows only four, because the
  // second header is neither listed nor counted as an entry.
  EXPECT_EQ(Doc().RawLines().size(), 6u);
  // The second header line is not listed.
  EXPECT_EQ(Doc().EntryLines().size(), 4u);
  // Right after the open the count is 5, one more than the four listed lines; the save below sets
  // it to 4.
  EXPECT_EQ(Doc().EntryCount(), 5);
  EXPECT_EQ(Doc().FileTitle(), QStringLiteral("Kreuzung 7"));
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik - Kreuzung 7"));
  EXPECT_EQ(Doc().FilePath(), QFileInfo(in).absoluteFilePath());
  // The recorded size is the byte count of the file read, here including the NUL and the CR LF
  // pairs.
  EXPECT_EQ(Doc().FileSize(), static_cast<int64_t>(data.size()));
  EXPECT_EQ(Doc().LoadedHeaderCode(), "997");
  // The status panel shows the listed lines (4), not the entry count (5).
  EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), QStringLiteral("4 Einträge"));

  const QString out = PathOf(QStringLiteral("Kopie.kvm"));
  Save(out);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
  // The saved bytes equal the input exactly: the trailing blanks, the Windows-1252 letters, the
  // NUL and the repeated header all survive.
  EXPECT_EQ(ReadFile(out), data);
  ASSERT_EQ(files.requests.size(), 2u);
  const FileDialogRequest& r = files.requests[1];
  EXPECT_EQ(r.kind, FileDialogRequest::Save);
  // The save dialog uses a different filter text than the open dialog, and it offers "Unbenannt"
  // with the suffix "kvm".
  EXPECT_EQ(r.filter, QStringLiteral("Tagebuch (*.kvm)"));
  EXPECT_EQ(r.defaultSuffix, QStringLiteral("kvm"));
  EXPECT_EQ(r.fileName, QStringLiteral("Unbenannt"));
  EXPECT_EQ(r.directory, dir.path());
  // After a successful save, the title, caption and path follow the new file.
  EXPECT_EQ(Doc().FileTitle(), QStringLiteral("Kopie"));
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik - Kopie"));
  EXPECT_EQ(Doc().FilePath(), QFileInfo(out).absoluteFilePath());
  EXPECT_EQ(Doc().FileSize(), static_cast<int64_t>(data.size()));
  EXPECT_EQ(Doc().EntryCount(), 4) << "a save counts the listed lines";
}

// Opening copies the header fields into the device fields as text, with no conversion.
TEST_F(LogFilesTest, HeaderFieldsGoToTheDeviceFields) {
  // A numeric size set before the open must survive it (checked at the end): the open fills
  // `UserLogSizeText` but leaves `UserLogSize` alone.
  Doc().Device().UserLogSize = 4096;
  OpenSample();
  const DeviceFields& d = Doc().Device();
  EXPECT_EQ(d.FileSoftwareVersion, "4.00");
  EXPECT_EQ(d.DeviceSerial, "1234");
  EXPECT_EQ(d.FirmwareVersion, "V2.1.7");
  EXPECT_EQ(d.ReadOutDate, "12.03.2024");
  EXPECT_EQ(d.ReadOutTime, "10:20:30");
  EXPECT_EQ(d.FlashSerial, "FL00000042");
  // The size fields stay ten-digit strings with leading zeros, exactly as they appear in the
  // header.
  EXPECT_EQ(d.MemorySizeText, "0000131072");
  EXPECT_EQ(d.UserLogSizeText, "0000065536");
  EXPECT_EQ(d.MasterLogSizeText, "0000032768");
  EXPECT_EQ(d.FlashReference, "REF0000007");
  EXPECT_EQ(Doc().LogType(), "1");
  EXPECT_EQ(d.UserLogSize, 4096);
}

// A file with bare LF line ends opens normally, and saving writes every line back with CR LF.
TEST_F(LogFilesTest, LfOnlyFileIsSavedWithCrLf) {
  std::string lf;
  // Each line gets only "\n", so the expected output differs from the input in every line end.
  for (const auto& l : SampleLog()) lf += l + "\n";
  Open(Write(QStringLiteral("lf.kvm"), lf));
  const QString out = PathOf(QStringLiteral("crlf.kvm"));
  Save(out);
  EXPECT_EQ(ReadFile(out), CrLf(SampleLog()));
}

// A save writes the raw lines, so neither hiding by the list builder nor the list order changes
// what is written.
TEST_F(LogFilesTest, SaveWritesEveryRawLineWhateverTheListShows) {
  // With this setting, code-163 entries are hidden from the list but kept in the raw lines.
  State().Settings.HideGreenWaveInputs = 1;  // "Syn"
  logtest::TextLines log = SampleLog();
  // One added code-163 entry is hidden: the panel reads "5 Einträge + 1 ausgebl.", and the file
  // still holds it.
  log.push_back(testutil::EntryLine("163").str());
  const std::string data = CrLf(log);
  Open(Write(QStringLiteral("syn.kvm"), data));
  EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), QStringLiteral("5 Einträge + 1 ausgebl."));
  // Reversing the list order must not reverse the saved file.
  Control<QToolButton>(*f, "SpeedButton9")->click();  // list order reversed
  const QString out = PathOf(QStringLiteral("all.kvm"));
  Save(out);
  EXPECT_EQ(ReadFile(out), data);
}

// An import over an open log replaces its lines and header but keeps the file identity and the
// device fields of the open.
TEST_F(LogFilesTest, ImportThenSaveGivesTheImportHeader) {
  // The serial set here is overwritten by the open ("1234"); the import then leaves "1234" in
  // place, as checked below.
  Doc().Device().DeviceSerial = "9876";
  OpenSample();
  const QString titleBefore = Doc().FileTitle();
  const QString pathBefore = Doc().FilePath();
  ImportSample();
  // Two requests: the open of the sample, then the import's text-file dialog.
  ASSERT_EQ(files.requests.size(), 2u);
  EXPECT_EQ(files.requests[1].kind, FileDialogRequest::Open);
  EXPECT_EQ(files.requests[1].filter, QStringLiteral("Text Dateien (*.txt)"));
  EXPECT_EQ(files.requests[1].defaultSuffix, QStringLiteral("txt"));
  EXPECT_EQ(files.requests[1].directory, dir.path());
  // The import puts its own header in front of the captured entries, and the log type becomes "3".
  EXPECT_EQ(Doc().RawLines()[0], logfile::ImportHeader());
  EXPECT_EQ(Doc().LogType(), "3");
  // The count (6) is one more than the five listed entries, the same relation as after an open.
  EXPECT_EQ(Doc().EntryCount(), 6);
  EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), QStringLiteral("5 Einträge"));
  // Caption, file and device fields stay.
  EXPECT_EQ(Doc().FileTitle(), titleBefore);
  EXPECT_EQ(Doc().FilePath(), pathBefore);
  EXPECT_EQ(Doc().Device().DeviceSerial, "1234");

  const QString out = PathOf(QStringLiteral("import.kvm"));
  Save(out);
  // The expected file is the import header followed by the bare entries, without their delimiters,
  // with CR LF line ends.
  LineList expected = {logfile::ImportHeader()};
  for (const auto& e : Entries()) expected.push_back(e);
  EXPECT_EQ(ReadFile(out), CrLf(expected));
  // Only a successful save clears the unsaved flag that the import set.
  EXPECT_FALSE(Doc().Unsaved());
}

// A capture of a single line without a line end, bounded by '|' characters, still gives one raw
// entry line behind the header, and that line is listed.
TEST_F(LogFilesTest, ImportOfOneLineGivesOneEntry) {
  Import(Write(QStringLiteral("one.txt"), "|" + Entries()[0] + "|"));
  ASSERT_EQ(Doc().RawLines().size(), 2u);
  EXPECT_EQ(Doc().RawLines()[1], Entries()[0]);
  EXPECT_EQ(Doc().EntryLines(), LineList{Entries()[0]});
}

// Opening files that are no usable log, each after a log was open.
enum What { File, Missing, Folder };

// Each case opens the sample first, then a path that is no usable log, and checks the box and
// whether the sample remained.
TEST_F(LogFilesTest, OpenFailures) {
  // "\r" separates the two lines of the box text.
  const QString kInvalid = QStringLiteral("Die geladene Datei ist keine\rgültige Ablaufchronistik Datei!");
  // For `rawLines`, a case that replaces the log gives the number of raw lines left, which is 0 or
  // 1 per header line found.
  const struct {
    const char* name;
    std::string data;  // written unless the case names a missing file or a folder
    What what;
    MsgKind kind;
    // Read errors end in a reason after the prefix that is not checked, so those cases leave
    // `text` empty.
    QString text;  // empty: checked by prefix below
    bool keepsOldLog;
    size_t rawLines;
  } cases[] = {
      {"missing.kvm", "", Missing, MsgKind::Error, QStringLiteral("Gewählte Datei nicht vorhanden!"), true, 0},
      {"folder.kvm", "", Folder, MsgKind::Error, QString(), true, 0},
      {"empty.kvm", "", File, MsgKind::Error, kInvalid, false, 0},
      {"other.kvm", "998KVM-File\r\n" + Entries()[0] + "\r\n", File, MsgKind::Error, kInvalid, false, 0},
      {"short.kvm", "99\r\n", File, MsgKind::Error, kInvalid, false, 0},
      {"header.kvm", Header() + "\r\n", File, MsgKind::Information, QStringLiteral("Keine Tagebuchdaten gefunden!"),
       false, 1},
      {"headers.kvm", CrLf({Header(), Header()}), File, MsgKind::Information,
       QStringLiteral("Keine Tagebuchdaten gefunden!"), false, 2},
  };
  // The cases run in one test, so each one must start from the same sample log and end with the
  // state reset below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenSample();
    const LineList raw = Doc().RawLines();
    const LineList listed = Doc().EntryLines();
    const QString path = PathOf(QString::fromLatin1(c.name));
    // A missing path is never created, and a folder is made in place of a file; only File cases
    // write data.
    if (c.what == File) Write(QString::fromLatin1(c.name), c.data);
    if (c.what == Folder) {
      ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(c.name)));
    }
    Open(path);
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.shown[0].kind, c.kind);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    // For a read error only the prefix with the native path is checked; the reason after "\r" is
    // left open.
    if (c.text.isEmpty())
      EXPECT_TRUE(dialogs.shown[0].text.startsWith(
          QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden:\r").arg(QDir::toNativeSeparators(path))))
          << dialogs.shown[0].text.toStdString();
    else
      EXPECT_EQ(dialogs.shown[0].text, c.text);
    if (c.keepsOldLog) {
      EXPECT_EQ(Doc().RawLines(), raw);
      EXPECT_EQ(Doc().EntryLines(), listed);
      // 6 is the count right after opening the sample, so these lines prove that the failed open
      // changed nothing.
      EXPECT_EQ(Doc().EntryCount(), 6);
      EXPECT_EQ(Doc().FileTitle(), QStringLiteral("sample"));
      EXPECT_EQ(Cell(0, 3), QStringLiteral("Rot A defekt"));
    } else {
      // Content that is not a log still replaces the old log: the header-only cases keep their one
      // or two raw lines, and the others keep none.
      EXPECT_EQ(Doc().RawLines().size(), c.rawLines);
      EXPECT_TRUE(Doc().EntryLines().empty());
      // A log without entries keeps the list builder's count, 1 (the header).
      EXPECT_EQ(Doc().EntryCount(), c.rawLines > 0 ? 1 : 0);
      // The grid falls back to its 50 empty rows.
      EXPECT_EQ(Grid()->model()->rowCount(), 50);
      EXPECT_EQ(Cell(0, 3), QString());
      // Nothing to save: no empty file is written and called saved.
      dialogs.shown.clear();
      const size_t requests = files.requests.size();
      // Save on a log with no listed lines is refused before any file dialog, so the request count
      // stays.
      Control<QToolButton>(*f, "SpeedButton3")->click();
      EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Leere Liste kann nicht gespeichert werden!")});
      EXPECT_EQ(files.requests.size(), requests);
    }
    // Clears the lines and the grid directly, so the next case's OpenSample does not start from
    // this case's state.
    DocState().RawLines.clear();
    DocState().EntryLines.clear();
    MainWindowTestPeer(*f).ResetEntryGrid();
    dialogs.shown.clear();
  }
}

// Files of gigabytes (sparse, so they cost no disk): one above 2 GiB is
// refused before it is read and the log on screen stays; one that is no log
// is rejected after its first bytes.
TEST_F(LogFilesTest, HugeFilesAreDecidedBeforeTheyAreRead) {
  // 2^30 bytes; the sizes below are whole multiples of it.
  constexpr int64_t kGiB = int64_t{1} << 30;
  const QString kInvalid = QStringLiteral("Die geladene Datei ist keine\rgültige Ablaufchronistik Datei!");
  // `size` is the length the file is grown to after its data are written; `keepsOldLog` says
  // whether the sample must remain.
  const struct {
    const char* name;
    std::string data;
    int64_t size;
    bool keepsOldLog;
    QString text;  // empty: the refusal of a file too large
  } cases[] = {
      {"log of 5 GiB.kvm", Header() + "\r\n" + Entries()[0] + "\r\n", 5 * kGiB, true, QString()},
      {"log of 3 GiB.kvm", Header() + "\r\n", 3 * kGiB, true, QString()},
      {"archive of 2 GiB.kvm", "PK\x03\x04", 2 * kGiB, false, kInvalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenSample();
    const LineList raw = Doc().RawLines();
    const LineList listed = Doc().EntryLines();
    // Writes the first bytes, then grows the file; the file is sparse, so the gigabytes take no
    // disk space.
    const QString path = Write(QString::fromUtf8(c.name), c.data);
    {
      // The QFile is scoped so it is closed before the program opens the path.
      QFile file(path);
      ASSERT_TRUE(file.resize(c.size)) << file.errorString().toStdString();
    }
    Open(path);
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    if (c.text.isEmpty()) {
      // The megabyte figure is the size shifted right by 20: 5 GiB gives 5120 and 3 GiB gives
      // 3072, against the limit of 2048.
      EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Die Datei \"%1\" ist zu groß (%2 MB) und wurde nicht geöffnet.\r"
                                                      "Es können Dateien bis 2048 MB geöffnet werden.")
                                           .arg(QDir::toNativeSeparators(path))
                                           .arg(c.size >> 20));
    } else {
      // Exactly 2 GiB is not above the limit, so that file is read and rejected by its first bytes
      // as no log, not by its size.
      EXPECT_EQ(dialogs.shown[0].text, c.text);
    }
    if (c.keepsOldLog) {
      EXPECT_EQ(Doc().RawLines(), raw);
      EXPECT_EQ(Doc().EntryLines(), listed);
      EXPECT_EQ(Doc().EntryCount(), 6);
      EXPECT_EQ(Doc().FileTitle(), QStringLiteral("sample"));
      EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik - sample"));
      EXPECT_EQ(Doc().FilePath(), QFileInfo(PathOf(QStringLiteral("sample.kvm"))).absoluteFilePath());
      EXPECT_EQ(Cell(0, 3), QStringLiteral("Rot A defekt"));
    } else {
      // A file rejected by its content leaves an empty log with a count of 0, as in the open
      // failures above.
      EXPECT_TRUE(Doc().RawLines().empty());
      EXPECT_TRUE(Doc().EntryLines().empty());
      EXPECT_EQ(Doc().EntryCount(), 0);
      // The first three bytes of the rejected file are kept as its header code.
      EXPECT_EQ(Doc().LoadedHeaderCode(), std::string("PK\x03"));
    }
    // Each large file is removed before the next case.
    QFile::remove(path);
    dialogs.shown.clear();
  }
  // The import takes no file above 2 GiB either, and changes nothing.
  OpenSample();
  const LineList raw = Doc().RawLines();
  // A one-line capture that is grown past 4 GiB.
  const QString capture = Write(QStringLiteral("capture.txt"), "\x02" + Entries()[0] + "\x03\r\n");
  {
    QFile file(capture);
    // 4 GiB + 5 bytes is 4096 MiB plus five bytes; the text expects 4097, so the partial megabyte
    // counts as a whole one.
    ASSERT_TRUE(file.resize(4 * kGiB + 5));
  }
  Import(capture);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("ist zu groß (4097 MB)")))
      << dialogs.shown[0].text.toStdString();
  // A refused import leaves the raw lines and the unsaved flag untouched.
  EXPECT_EQ(Doc().RawLines(), raw);
  EXPECT_FALSE(Doc().Unsaved());
}

// Ends the writing side of a pipe when a step that must not wait on it has
// not come back within a generous limit: the step then fails its test
// instead of holding the program for good.
class PipeRelease {
 public:
  // `writer` (or -1) is the test's own writing end of the pipe, which the
  // release closes.
  PipeRelease(std::string pipe, int writer) : pipe_(std::move(pipe)), writer_(writer), watcher_([this] { Watch(); }) {}
  // Sets `done_` under the lock before waking, so Watch cannot miss the wakeup; joins before the
  // final close, so the two threads never both close `writer_`.
  ~PipeRelease() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    watcher_.join();
    if (writer_ >= 0) ::close(writer_);
  }
  // The watcher thread holds `this`, so a copy or move would leave it pointing at the wrong
  // object.
  PipeRelease(const PipeRelease&) = delete;
  PipeRelease& operator=(const PipeRelease&) = delete;
  // True when the step had to be released.
  bool Fired() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
  }

 private:
  // Runs on the watcher thread: it waits up to 20 s for the destructor; on time-out it drops the
  // test's writer and keeps knocking on the pipe until `done_` is set.
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate form returns true when `done_` was set, including a spurious wakeup after it
    // was set; only a real time-out falls through.
    if (wake_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) return;
    fired_ = true;
    // Closing the test's own writing end lets a read already blocked on the pipe see end of file.
    if (writer_ >= 0) ::close(writer_);
    // Set to -1 so the destructor does not close the descriptor a second time.
    writer_ = -1;
    // Until the step comes back: a writer that comes and goes ends a
    // waiting open, and a read then sees the end.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; })) {
      // O_NONBLOCK keeps this open from waiting for a reader itself: with no reader it fails at
      // once, and with a reader waiting in its own open it succeeds and frees that reader.
      const int w = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (w >= 0) ::close(w);
    }
  }
  // `watcher_` is declared last, so the mutex, the flags and the descriptor are initialised before
  // the constructor starts the thread that uses them.
  const std::string pipe_;
  int writer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool fired_ = false;
  std::thread watcher_;
};

// "Öffnen" and "Terminaldaten Import" of a named pipe (with or without a
// writer) or of an endless device: the file error box names the reason at
// once, and the log on screen stays as it was.
TEST_F(LogFilesTest, PathsThatAreNoFileAreRefusedAndTheLogStays) {
  // The FIFO gets a ".kvm" name, so it looks like a log to the open dialog.
  const std::string pipe = QFile::encodeName(PathOf(QStringLiteral("Tagebuch.kvm"))).toStdString();
  // Mode 0600 limits the FIFO to the test's user; creation must succeed, or no case can run.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const QString kPipe = QStringLiteral("Der Pfad bezeichnet eine Pipe (FIFO), keine Datei");
  const QString kDevice = QStringLiteral("Der Pfad bezeichnet ein Gerät, keine Datei");
  const struct {
    const char* name;
    QString path;
    // With a writer present, a read would not end at once, so a command that read the pipe could
    // wait.
    bool writer;  // a writer holds the pipe open and wrote a header
    bool import;
    QString reason;
  } cases[] = {
      {"open of a pipe without writer", QFile::decodeName(pipe.c_str()), false, false, kPipe},
      {"open of a pipe with a writer", QFile::decodeName(pipe.c_str()), true, false, kPipe},
      {"import of a pipe with a writer", QFile::decodeName(pipe.c_str()), true, true, kPipe},
      {"open of /dev/zero", QStringLiteral("/dev/zero"), false, false, kDevice},
      {"import of /dev/zero", QStringLiteral("/dev/zero"), false, true, kDevice},
  };
  // Every case opens the sample first; a refused path must leave it whole.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenSample();
    const LineList raw = Doc().RawLines();
    const LineList listed = Doc().EntryLines();
    int writer = -1;
    if (c.writer) {
      // Opening for both reading and writing gives a writing end without waiting for another
      // reader; the five header bytes then lie in the pipe.
      writer = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(writer, 0);
      ASSERT_EQ(::write(writer, "997\r\n", 5), 5);
    }
    {
      // Scoped so the watcher is joined, and the writer closed, before the boxes are checked; if
      // the command hung, the watcher frees it after 20 s and `Fired` reports it.
      PipeRelease release(pipe, writer);
      if (c.import)
        Import(c.path);
      else
        Open(c.path);
      EXPECT_FALSE(release.Fired()) << "the command waited for the pipe";
    }
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    // The reason follows "\r" and names the kind of node, so the refusal happens from the path's
    // type, before any read.
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden:\r%2")
                                         .arg(QDir::toNativeSeparators(c.path), c.reason));
    EXPECT_EQ(Doc().RawLines(), raw);
    EXPECT_EQ(Doc().EntryLines(), listed);
    EXPECT_EQ(Doc().EntryCount(), 6);
    EXPECT_EQ(Doc().FileTitle(), QStringLiteral("sample"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik - sample"));
    // A refused import must not set the unsaved flag either.
    EXPECT_FALSE(Doc().Unsaved());
    EXPECT_EQ(Cell(0, 3), QStringLiteral("Rot A defekt"));
    dialogs.shown.clear();
  }
}

// "Öffnen" and "Terminaldaten Import" of a file that another program cuts
// (or lengthens) after the first part of it was read: the file error box
// says why, and the log on screen stays with its file information.
TEST_F(LogFilesTest, AFileChangedWhileItIsReadIsRefusedAndTheLogStays) {
  // Builds a log of at least 2 MiB (2 << 20 = 2,097,152 bytes), so reading it takes long enough
  // for the file to change part way through.
  std::string log = CrLf({Header()});
  std::string capture;
  for (int i = 0; log.size() < (2 << 20); ++i) {
    // Each entry is a sample entry with a running number after it, so no two lines are the same.
    const std::string entry = Entries()[static_cast<size_t>(i) % Entries().size()] + " " + std::to_string(i);
    log += entry + "\r\n";
    // The capture holds the same entries with a delimiter at each end, for the import cases.
    capture += "\x02" + entry + "\x03\r\n";
  }
  const struct {
    const char* name;
    bool import;
    // For example, -4096 gives the file's own size plus 4096 bytes, because of the subtraction
    // below.
    int64_t newSize;  // relative to the file's size when negative
  } cases[] = {
      {"open, cut mid-line", false, 100001},
      {"import, cut mid-line", true, 100001},
      {"open, lengthened", false, -4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenSample();
    const LineList raw = Doc().RawLines();
    const LineList listed = Doc().EntryLines();
    const int64_t size = Doc().FileSize();
    // Open cases read the log and import cases read the capture, each under its own name.
    const QString path = Write(QString::fromLatin1(c.import ? "capture.txt" : "big.kvm"), c.import ? capture : log);
    // A positive value is the new length outright (100001 cuts inside a line); a negative value
    // lengthens the file by its amount.
    const int64_t newSize = c.newSize > 0 ? c.newSize : QFileInfo(path).size() - c.newSize;
    {
      // The file is changed to `newSize` while the command reads it; `changed()` confirms that the
      // change happened, so a passing refusal is not one where the file was never touched.
      files::ChangingFile changing(path, newSize);
      if (c.import)
        Import(path);
      else
        Open(path);
      ASSERT_TRUE(changing.changed()) << "the second process did not change the file";
    }
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden:\rDie Datei hat sich während des Lesens "
                             "verändert")
                  .arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(Doc().RawLines(), raw);
    EXPECT_EQ(Doc().EntryLines(), listed);
    EXPECT_EQ(Doc().EntryCount(), 6);
    // The file size of the sample is kept, as well as its lines, path, type and flag.
    EXPECT_EQ(Doc().FileSize(), size);
    EXPECT_EQ(Doc().FileTitle(), QStringLiteral("sample"));
    EXPECT_EQ(Doc().FilePath(), PathOf(QStringLiteral("sample.kvm")));
    EXPECT_EQ(Doc().LogType(), "1");
    EXPECT_FALSE(Doc().Unsaved());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik - sample"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("Rot A defekt"));
    dialogs.shown.clear();
  }
}

// A step of showing a new log that finds no memory (here the box of an
// empty list choice, from which the test's box service throws) brings the
// log before back whole, as it was shown, and the box says that the file
// was not opened; nothing is left half switched. The same for the import.
TEST_F(LogFilesTest, ShowingANewLogThatFailsLeavesTheLogBefore) {
  // Two entries that the filter set below does not list.
  const logtest::TextLines newEntries = {testutil::EntryLine("251").str(), testutil::EntryLine("999").str()};
  for (const bool import : {false, true}) {
    SCOPED_TRACE(import ? "import" : "open");
    OpenSample();
    const LineList raw = Doc().RawLines();
    const LineList listed = Doc().EntryLines();
    const QString count = Control<QLabel>(*f, "StatusPanel2")->text();
    // "Störungen während des Betriebs" lists nothing of the new log.
    State().Settings.DefaultFilterIndex = 1;
    QString path;
    if (import) {
      LineList capture;
      for (const auto& e : newEntries) capture.push_back("\x02" + e + "\x03");
      path = Write(QStringLiteral("capture.txt"), CrLf(capture));
    } else {
      path = Write(QStringLiteral("new.kvm"), CrLf({Header(), newEntries[0], newEntries[1]}));
    }
    bool thrown = false;
    // Throws std::bad_alloc from the first such box only, so the memory error box that follows is
    // shown normally.
    dialogs.onShown = [&thrown](const ScriptedDialogs::Shown& box) {
      if (!thrown && box.text.startsWith(QStringLiteral("Kein Eintrag gefunden für:"))) {
        thrown = true;
        throw std::bad_alloc();
      }
    };
    // The exception must be caught inside the command; the macro fails if it escapes.
    EXPECT_NO_THROW(import ? Import(path) : Open(path));
    dialogs.onShown = nullptr;
    EXPECT_TRUE(thrown);
    // Two boxes: the empty-choice box that threw, then the memory error with the path and size of
    // the new file.
    ASSERT_EQ(dialogs.shown.size(), 2u) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.shown[1].text, logfile::NoMemoryText(path, QFileInfo(path).size()));
    EXPECT_EQ(Doc().RawLines(), raw);
    EXPECT_EQ(Doc().EntryLines(), listed);
    EXPECT_EQ(Doc().EntryCount(), 6);
    EXPECT_EQ(Doc().FileTitle(), QStringLiteral("sample"));
    EXPECT_EQ(Doc().FilePath(), QFileInfo(PathOf(QStringLiteral("sample.kvm"))).absoluteFilePath());
    EXPECT_EQ(Doc().LogType(), "1");
    EXPECT_FALSE(Doc().Unsaved());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik - sample"));
    // The panel, the choice (back to 0), the five grid rows and the first cell are those of the
    // sample, so nothing of the new log remains on screen.
    EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), count);
    EXPECT_EQ(Control<QComboBox>(*f, "ComboBox1")->currentIndex(), 0);
    EXPECT_EQ(Grid()->model()->rowCount(), 5);
    EXPECT_EQ(Cell(0, 3), QStringLiteral("Rot A defekt"));
    // Restores the default choice for the second pass and for later tests.
    State().Settings.DefaultFilterIndex = 0;
    dialogs.shown.clear();
  }
}

// A log whose entries the list builder hides all (here five code-163
// entries under "Syn"): the list choices still filter the whole log, the
// same way after an open and after an import. The open says that it found
// no entries and leaves the grid reset; the import runs the default choice
// "Hinweismeldungen", which lists code 163. While nothing is listed,
// search, print and mail refuse as for an empty list.
TEST_F(LogFilesTest, EntriesHiddenByTheListBuilderStayReachableByTheListChoices) {
  const QString kNoEntries = QStringLiteral("Keine Tagebuchdaten gefunden!");
  LineList entries;
  // Five code-163 entries one second apart (08:00:00 to 08:00:04), all hidden under the "Syn"
  // setting.
  for (int i = 0; i < 5; ++i)
    entries.push_back(
        testutil::EntryLineBuilder("163", "01.03.2024", "08:00:0" + std::to_string(i), "01", "000", "000").str());
  LineList capture;
  for (const auto& e : entries) capture.push_back("\x02" + std::string(e) + "\x03");
  LineList log = {Header()};
  for (const auto& e : entries) log.push_back(e);
  const QString logPath = Write(QStringLiteral("syn.kvm"), CrLf(log));
  const QString capturePath = Write(QStringLiteral("syn.txt"), CrLf(capture));
  const QString kSynName = QStringLiteral("Syn Eingang (Grüne Welle)");

  // `rowsAfter` is the number of grid rows showing entries once the open or import ends.
  const struct {
    const char* name;
    bool import;
    uint8_t defaultChoice;
    QStringList boxes;  // of the open or import
    int rowsAfter;      // grid rows that show entries after it
  } cases[] = {
      {"open, default choice 2", false, 2, {kNoEntries}, 0},
      {"open, whole list as default", false, 0, {kNoEntries}, 0},
      {"import, default choice 2", true, 2, {}, 5},
      {"import, whole list as default", true, 0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set on every pass, because the open or import can change the state.
    State().Settings.HideGreenWaveInputs = 1;  // "Syn"
    State().Settings.DefaultFilterIndex = c.defaultChoice;
    // Clears the flag left by the previous import, so no unsaved-data question takes a box.
    Doc().SetUnsaved(false);
    dialogs.shown.clear();
    if (c.import)
      Import(capturePath);
    else
      Open(logPath);
    EXPECT_EQ(dialogs.texts(), c.boxes);
    // Header plus five entries are kept raw, and all five are counted as hidden.
    EXPECT_EQ(Doc().RawLines().size(), 6u);
    EXPECT_EQ(Doc().HiddenEntryCount(), 5);
    // When the grid shows no lines, its placeholder rows count as 0 here.
    EXPECT_EQ(GridModel()->showsLines() ? GridModel()->rowCount() : 0, c.rowsAfter);
    if (c.rowsAfter > 0) {
      EXPECT_EQ(Control<QComboBox>(*f, "ComboBox1")->currentIndex(), 2);
      EXPECT_EQ(Cell(0, 3), kSynName);
      EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), QStringLiteral("5 Einträge + 5 ausgebl."));
      dialogs.shown.clear();
    } else {
      // The count keeps the list builder's 1 for the header line alone.
      EXPECT_EQ(Doc().EntryCount(), 1) << "the list builder counts the header";
      // Nothing listed: the commands on the list refuse as for an empty one.
      const struct {
        const char* button;
        QString box;
      } refusals[] = {
          {"SpeedButton12", QStringLiteral("Suchen in leerer Liste nicht möglich!")},
          {"SpeedButton6", QStringLiteral("Leere Liste kann nicht gedruckt werden!")},
          {"SpeedButton8", QStringLiteral("Keine Daten zum Versenden vorhanden!")},
      };
      for (const auto& r : refusals) {
        dialogs.shown.clear();
        // Search, print and mail each give one refusal box, as on an empty list.
        Control<QToolButton>(*f, r.button)->click();
        EXPECT_EQ(dialogs.texts(), QStringList{r.box}) << r.button;
      }
      // The refused search neither opens its window nor leaves a search running.
      EXPECT_FALSE(Windows().searchWindow->isVisible());
      EXPECT_FALSE(State().SearchActive);
      // The user's choice "Hinweismeldungen" lists the five entries.
      dialogs.shown.clear();
      QComboBox* choice = Control<QComboBox>(*f, "ComboBox1");
      // setCurrentIndex alone does not emit `activated`, which Qt emits only for user picks, so
      // the signal is emitted by hand as a user choice would emit it.
      choice->setCurrentIndex(2);
      emit choice->activated(2);
      EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
      ASSERT_EQ(Doc().EntryLines().size(), 5u);
      EXPECT_EQ(Doc().EntryCount(), 5);
      EXPECT_EQ(GridModel()->rowCount(), 5);
      EXPECT_EQ(Cell(0, 3), kSynName);
      // The entry built last (08:00:04) is in the first row.
      EXPECT_EQ(Cell(0, 2), QStringLiteral("08:00:04")) << "newest first";
      EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), QStringLiteral("5 Einträge + 5 ausgebl."));
    }
  }
}

TEST_F(LogFilesTest, AnyLineZeroStartingWith997IsALog) {
  // A first line of just "997" passes as a header, and the next line is listed.
  Open(Write(QStringLiteral("short.kvm"), CrLf({"997", Entries()[0]})));
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
  EXPECT_EQ(Doc().EntryLines(), LineList{Entries()[0]});
  // The header fields are cut from what is there.
  EXPECT_EQ(Doc().Device().DeviceSerial, "");
  EXPECT_EQ(Doc().LogType(), "");
}

TEST_F(LogFilesTest, HeaderWithoutEntriesStillTakesTheHeaderFields) {
  // A log that is only a header still fills the device fields, and the title, and the panel reads
  // "0 Einträge".
  Open(Write(QStringLiteral("h.kvm"), Header() + "\r\n"));
  EXPECT_EQ(Doc().Device().FirmwareVersion, "V2.1.7");
  EXPECT_EQ(Doc().FileTitle(), QStringLiteral("h"));
  EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), QStringLiteral("0 Einträge"));
}

// Commands on an empty list, and the messages they give.
TEST_F(LogFilesTest, EmptyListMessages) {
  // `run` performs one command on the fresh, empty window; `kind` and `text` describe the single
  // box expected.
  const struct {
    const char* what;
    std::function<void(LogFilesTest*)> run;
    MsgKind kind;
    const char* text;
  } cases[] = {
      {"save", [](LogFilesTest* t) { Control<QToolButton>(*t->f, "SpeedButton3")->click(); }, MsgKind::Error,
       "Leere Liste kann nicht gespeichert werden!"},
      {"marked rows", [](LogFilesTest* t) { Control<QAction>(*t->f, "Markierungspeichern1")->trigger(); },
       MsgKind::Error, "Keine Daten zum Speichern vorhanden!"},
      {"reverse", [](LogFilesTest* t) { Control<QToolButton>(*t->f, "SpeedButton9")->click(); }, MsgKind::Error,
       "Leere Liste kann nicht sortiert werden!"},
      {"empty import", [](LogFilesTest* t) { t->Import(t->Write("empty.txt", "")); }, MsgKind::Information,
       "Keine güligen Daten vorhanden!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.shown.clear();
    // No log was opened in this test, so every command meets an empty list.
    c.run(this);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, c.kind);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(c.text)) << dialogs.shown[0].text.toStdString();
    // None of the commands may add lines or set the unsaved flag.
    EXPECT_TRUE(Doc().RawLines().empty());
    EXPECT_FALSE(Doc().Unsaved());
  }
  // Only the import asked for a file.
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(files.requests[0].filter, QStringLiteral("Text Dateien (*.txt)"));
}

TEST_F(LogFilesTest, EmptyImportLeavesTheLogAsItWas) {
  OpenSample();
  const LineList raw = Doc().RawLines();
  // An empty capture over an open log gives the information box and keeps the log.
  Import(Write(QStringLiteral("empty.txt"), ""));
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Keine güligen Daten vorhanden!")});
  EXPECT_EQ(Doc().RawLines(), raw);
  EXPECT_FALSE(Doc().Unsaved());
}

TEST_F(LogFilesTest, FailedSaveChangesNothing) {
  OpenSample();
  Doc().SetUnsaved(true);
  const int64_t size = Doc().FileSize();
  // The folder does not exist, so the write fails after the dialog has returned the path.
  const QString target = PathOf(QStringLiteral("no such folder/x.kvm"));
  Save(target);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
  const QString prefix =
      QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden:\r").arg(QDir::toNativeSeparators(target));
  EXPECT_TRUE(dialogs.shown[0].text.startsWith(prefix)) << dialogs.shown[0].text.toStdString();
  // A reason must follow the prefix.
  EXPECT_GT(dialogs.shown[0].text.size(), prefix.size()) << "the reason follows";
  EXPECT_EQ(Doc().FileTitle(), QStringLiteral("sample"));
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik - sample"));
  EXPECT_EQ(Doc().FilePath(), PathOf(QStringLiteral("sample.kvm")));
  EXPECT_EQ(Doc().FileSize(), size);
  // A failed save leaves the flag set, and the name, caption, path and size of the old file in
  // place.
  EXPECT_TRUE(Doc().Unsaved());
  // Nothing is created at the target.
  EXPECT_FALSE(QFileInfo::exists(target));
}

// "Speichern" and "Markierte Zeilen speichern" onto a named pipe, a socket
// or a device, also through a link to one, after the dialog's overwrite
// question: the file error box names the reason, what stands there stays
// as it was, and the log stays unsaved under its old name.
TEST_F(LogFilesTest, SaveOntoAPathThatIsNoFileIsRefused) {
  using testutil::NodeKind;
  // One reason text per node kind; each one names the type found at the path.
  const QString kPipe = QStringLiteral("Der Pfad bezeichnet eine Pipe (FIFO), keine Datei");
  const QString kSocket = QStringLiteral("Der Pfad bezeichnet einen Socket, keine Datei");
  const QString kDevice = QStringLiteral("Der Pfad bezeichnet ein Gerät, keine Datei");
  const struct {
    const char* name;
    NodeKind kind;
    // When set, a symbolic link of this name to the node is the path the dialog returns.
    const char* link;  // chosen in the dialog instead of the node when set
    bool markedRows;
    QString reason;
  } cases[] = {
      {"pipe.kvm", NodeKind::Pipe, nullptr, false, kPipe},
      {"socket.kvm", NodeKind::Socket, nullptr, false, kSocket},
      {"device.kvm", NodeKind::Device, "Gerät.kvm", false, kDevice},
      {"marked-pipe.kvm", NodeKind::Pipe, nullptr, true, kPipe},
      {"marked-socket", NodeKind::Socket, "Markiert.kvm", true, kSocket},
      {"marked-device.kvm", NodeKind::Device, nullptr, true, kDevice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString node = PathOf(QString::fromUtf8(c.name));
    // Only a device node may be impossible to make; that case is then logged and skipped.
    if (!testutil::MakeNode(c.kind, node)) {
      ASSERT_EQ(c.kind, NodeKind::Device) << "a pipe and a socket can always be made";
      GTEST_LOG_(INFO) << "no device node can be made here: " << c.name << " not tried";
      continue;
    }
    OpenSample();
    Doc().SetUnsaved(true);
    const int64_t size = Doc().FileSize();
    QString chosen = node;
    if (c.link) {
      chosen = PathOf(QString::fromUtf8(c.link));
      // The link is made in the test directory next to the node.
      ASSERT_TRUE(QFile::link(node, chosen));
    }
    // Sets the path the next save dialog returns.
    files.answer(chosen);
    if (c.markedRows)
      Control<QAction>(*f, "Markierungspeichern1")->trigger();
    else
      Control<QToolButton>(*f, "SpeedButton3")->click();
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden:\r%2")
                                         .arg(QDir::toNativeSeparators(chosen), c.reason));
    // The node keeps its kind, and a link stays a link, so the save replaced neither of them.
    EXPECT_TRUE(testutil::IsNode(c.kind, node));
    if (c.link) {
      EXPECT_TRUE(QFileInfo(chosen).isSymLink());
    }
    // Lists any file with ".tmp" in its name, including hidden and system files: a refused save
    // leaves no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".tmp")),
              QStringList());
    EXPECT_TRUE(Doc().Unsaved());
    EXPECT_EQ(Doc().FileTitle(), QStringLiteral("sample"));
    EXPECT_EQ(Doc().FilePath(), PathOf(QStringLiteral("sample.kvm")));
    EXPECT_EQ(Doc().FileSize(), size);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik - sample"));
    // Cleared so the next case's OpenSample starts without an unsaved log.
    Doc().SetUnsaved(false);
  }
}

TEST_F(LogFilesTest, SaveOverAnExistingFileReplacesIt) {
  OpenSample();
  // The existing file is longer than nothing, so a save that only overwrote it in place could
  // leave its old bytes.
  const QString target = Write(QStringLiteral("old.kvm"), "old contents that are longer than nothing");
  Save(target);
  EXPECT_TRUE(dialogs.shown.empty());
  // Only the sample lines with CR LF remain.
  EXPECT_EQ(ReadFile(target), CrLf(SampleLog()));
  // No temporary file is left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(LogFilesTest, CancelledSaveDialogWritesNothing) {
  OpenSample();
  Doc().SetUnsaved(true);
  // An empty answer stands for a cancelled save dialog: no box, and the flag and title stay.
  Save(QString());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(Doc().Unsaved());
  EXPECT_EQ(Doc().FileTitle(), QStringLiteral("sample"));
}

// The unsaved-data question before "Neu", with each answer.
TEST_F(LogFilesTest, UnsavedDataQuestion) {
  // How far the save triggered by "Ja" gets: not started, done, dialog cancelled, or write failed.
  enum Save { NoSave, Saved, Cancelled, Fails };
  const struct {
    const char* name;
    MsgResult answer;
    Save save;
    bool proceeds;
    uint8_t unsavedAfter;
  } cases[] = {
      {"Abbrechen", MsgResult::Cancel, NoSave, false, 1},
      {"Nein", MsgResult::No, NoSave, true, 0},
      {"Ja, saved", MsgResult::Yes, Saved, true, 0},
      {"Ja, save dialog cancelled", MsgResult::Yes, Cancelled, false, 1},
      {"Ja, save failed", MsgResult::Yes, Fails, false, 1},
  };
  // A new target name for each case, so an earlier save cannot make a later exists-check pass.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a freshly imported, unsaved log.
    ImportSample();
    const LineList raw = Doc().RawLines();
    const QString target =
        c.save == Fails ? PathOf(QStringLiteral("missing/x.kvm")) : PathOf(QStringLiteral("saved%1.kvm").arg(++n));
    // Only the cases that reach the save dialog get a path; for "Ja, save dialog cancelled" the
    // dialog returns none.
    if (c.save == Saved || c.save == Fails) files.answer(target);
    dialogs.answer(c.answer);
    // "Neu" asks the question first, because the data are unsaved.
    Control<QToolButton>(*f, "SpeedButton1")->click();
    ASSERT_GE(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Die aktuellen Daten wurden noch nicht gespeichert!\rDaten speichern?"));
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNoCancel);
    // A failed save adds its error box after the question; every other case shows the question
    // alone.
    EXPECT_EQ(dialogs.shown.size(), c.save == Fails ? 2u : 1u);
    EXPECT_EQ(Doc().EntryLines().empty(), c.proceeds) << "the answer lets \"Neu\" go on";
    // Only "Nein" and a successful save clear the flag; cancelling, in the question or in the
    // dialog, or a failed save leave it set.
    EXPECT_EQ(Doc().Unsaved(), c.unsavedAfter);
    EXPECT_EQ(Doc().RawLines().empty(), c.proceeds) << "Neu clears the log only when it goes on";
    if (!c.proceeds) {
      EXPECT_EQ(Doc().RawLines(), raw);
    }
    // A file exists only after a successful save, and it holds the raw lines with CR LF.
    EXPECT_EQ(QFileInfo::exists(target), c.save == Saved);
    if (c.save == Saved) {
      EXPECT_EQ(ReadFile(target), CrLf(raw));
    }
    // Leave nothing unsaved for the next case.
    Doc().SetUnsaved(false);
    Control<QToolButton>(*f, "SpeedButton1")->click();
  }
}

TEST_F(LogFilesTest, NoQuestionWhenNothingIsUnsaved) {
  OpenSample();
  // With nothing unsaved, "Neu" asks nothing and clears the list.
  Control<QToolButton>(*f, "SpeedButton1")->click();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(Doc().EntryLines().empty()) << "\"Neu\" goes on";
}

TEST_F(LogFilesTest, CancelledQuestionStopsOpenAndImport) {
  // The open button and the import menu command each ask the unsaved-data question before their
  // file dialog.
  const std::function<void(MainWindow*)> commands[] = {
      [](MainWindow* w) { Control<QToolButton>(*w, "SpeedButton2")->click(); },
      [](MainWindow* w) { Control<QAction>(*w, "erminaldatenImport1")->trigger(); }};
  for (const auto& run : commands) {
    ImportSample();
    const LineList raw = Doc().RawLines();
    const size_t requests = files.requests.size();
    // Cancelling the question stops the command before the file dialog, so the log and the flag
    // stay.
    dialogs.answer(MsgResult::Cancel);
    run(f);
    EXPECT_EQ(files.requests.size(), requests) << "no file dialog";
    EXPECT_EQ(Doc().RawLines(), raw);
    EXPECT_TRUE(Doc().Unsaved());
    Doc().SetUnsaved(false);
  }
}

TEST_F(LogFilesTest, NewClearsTheLogAndTheDeviceFields) {
  OpenSample();
  // "Neu" selects the default choice in the list box, here 3.
  State().Settings.DefaultFilterIndex = 3;
  Control<QToolButton>(*f, "SpeedButton1")->click();
  EXPECT_TRUE(Doc().RawLines().empty());
  EXPECT_TRUE(Doc().EntryLines().empty());
  EXPECT_EQ(Doc().EntryCount(), 0);
  // The grid is reset to 50 empty rows.
  EXPECT_EQ(Grid()->model()->rowCount(), 50);
  EXPECT_EQ(Cell(0, 3), QString());
  // With no file, the caption keeps its trailing blank and no title follows it.
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik "));
  EXPECT_EQ(Control<QLabel>(*f, "StatusPanel2")->text(), QStringLiteral("0 Einträge"));
  EXPECT_EQ(Control<QComboBox>(*f, "ComboBox1")->currentIndex(), 3);
  EXPECT_TRUE(Doc().FilePath().isEmpty());
  EXPECT_TRUE(Doc().FileTitle().isEmpty());
  EXPECT_EQ(Doc().FileSize(), 0);
  const DeviceFields& d = Doc().Device();
  for (const std::string* s :
       {&d.FirmwareVersion, &d.MemorySizeText, &d.DeviceSerial, &d.FlashSerial, &d.UserLogSizeText,
        &d.MasterLogSizeText, &d.FlashReference, &d.ReadOutDate, &d.ReadOutTime})
    EXPECT_TRUE(s->empty()) << *s;
  // These stay.
  EXPECT_EQ(d.FileSoftwareVersion, "4.00");
  EXPECT_EQ(Doc().LogType(), "1");
}

TEST_F(LogFilesTest, OpenDoesNotChangeTheUnsavedFlagAndSelectsTheDefaultChoice) {
  // Choice 4 narrows the list, yet the lamp-fault entry must be among the listed lines.
  State().Settings.DefaultFilterIndex = 4;  // "Defekte Lampen"
  Open(Write(QStringLiteral("sample.kvm"), CrLf(SampleLog())));
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("|").toStdString();
  EXPECT_EQ(Control<QComboBox>(*f, "ComboBox1")->currentIndex(), 4);
  // The lamp fault is listed whatever the choice has narrowed.
  EXPECT_NE(std::find(Doc().EntryLines().begin(), Doc().EntryLines().end(), Entries()[4]), Doc().EntryLines().end());
  // Opening does not set the unsaved flag.
  EXPECT_FALSE(Doc().Unsaved());
}

// Starts every test with the sample open and records its file size, which a failed marked-row save
// must keep.
class MarkedRowsTest : public LogFilesTest {
 public:
  void SetUp() override {
    LogFilesTest::SetUp();
    OpenSample();
    sizeBefore = Doc().FileSize();
  }
  // The grid's own selection model, which the marked-row command reads.
  QItemSelectionModel* Selection() const { return Grid()->selectionModel(); }
  // Marks rows as a drag over them does; `add` keeps the earlier marking
  // (as with Ctrl held).
  void Mark(int top, int bottom, bool add = false) {
    // Columns 1 to 8 with the Rows flag select whole rows; ClearAndSelect replaces the marking,
    // while Select adds to it.
    QAbstractItemModel* m = Grid()->model();
    Selection()->select(
        QItemSelection(m->index(top, 1), m->index(bottom, 8)),
        (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) | QItemSelectionModel::Rows);
  }
  // The file holds the header and these listed lines, in this order.
  std::string Expected(std::initializer_list<size_t> rows) const {
    LineList lines = {Header()};
    for (size_t r : rows) lines.push_back(Doc().EntryLines()[r]);
    return CrLf(lines);
  }
  // The sample's file size, taken after the open in SetUp.
  int64_t sizeBefore = 0;
};

TEST_F(MarkedRowsTest, MarkedRowsAreSavedInGridOrderWithTheHeader) {
  // `rows` lists the grid rows whose lines the saved file must hold, in grid order.
  const struct {
    const char* name;
    std::function<void(MarkedRowsTest*)> mark;
    std::initializer_list<size_t> rows;
  } cases[] = {
      {"range", [](MarkedRowsTest* t) { t->Mark(1, 3); }, {1, 2, 3}},
      {"two rows",
       [](MarkedRowsTest* t) {
         // Row 4 is marked first and row 0 added after it, yet the file lists 0 before 4, so the
         // order comes from the grid and not from the order of marking.
         t->Mark(4, 4);
         t->Mark(0, 0, true);
       },
       {0, 4}},
      {"no range: the current row",
       [](MarkedRowsTest* t) {
         // With no marking, only the current row is saved; NoUpdate moves the current index
         // without selecting it.
         t->Selection()->clearSelection();
         t->Selection()->setCurrentIndex(t->Grid()->model()->index(3, 2), QItemSelectionModel::NoUpdate);
       },
       {3}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.shown.clear();
    c.mark(this);
    const std::string expected = Expected(c.rows);
    const QString target = PathOf(QStringLiteral("marked%1.kvm").arg(++n));
    files.answer(target);
    // Each case saves to its own file, and the information box confirms the save.
    Control<QAction>(*f, "Markierungspeichern1")->trigger();
    EXPECT_EQ(ReadFile(target), expected);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Markierter Bereich wurde gespeichert!"));
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Information);
    // The recorded size becomes that of the marked-row file, while the name and path stay those of
    // the sample.
    EXPECT_EQ(Doc().FileSize(), static_cast<int64_t>(expected.size()));
    // File, caption and the unsaved flag stay.
    EXPECT_EQ(Doc().FileTitle(), QStringLiteral("sample"));
    EXPECT_EQ(Doc().FilePath(), PathOf(QStringLiteral("sample.kvm")));
    // The count becomes 5, the number of listed lines, and not the number of marked rows.
    EXPECT_EQ(Doc().EntryCount(), 5);
    // The marking ended at the top.
    EXPECT_EQ(Grid()->currentIndex().row(), 0);
    EXPECT_EQ(Grid()->currentIndex().column(), 1);
    EXPECT_LE(Selection()->selectedRows(1).size(), 1);
  }
  // The marked-row save uses the same dialog filter and default name as a whole save.
  EXPECT_EQ(files.requests.back().filter, QStringLiteral("Tagebuch (*.kvm)"));
  EXPECT_EQ(files.requests.back().fileName, QStringLiteral("Unbenannt"));
}

TEST_F(MarkedRowsTest, FailedWriteShowsTheErrorOnly) {
  // Marks two rows, then saves into a folder that does not exist.
  Mark(0, 1);
  const QString target = PathOf(QStringLiteral("missing/marked.kvm"));
  files.answer(target);
  Control<QAction>(*f, "Markierungspeichern1")->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("konnte nicht gespeichert werden")));
  // Only the error box is shown, with no "gespeichert" box; the file size is unchanged, and no
  // file is made.
  EXPECT_EQ(Doc().FileSize(), sizeBefore);
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(MarkedRowsTest, PopupMenuOffersTheCommand) {
  bool found = false;
  // Compares each entry's text; found once, the flag stays true.
  for (QAction* a : Control<QMenu>(*f, "Print_Popup")->actions())
    found |= a->text() == QStringLiteral("Markierte Zeilen speichern");
  EXPECT_TRUE(found);
}

}  // namespace
