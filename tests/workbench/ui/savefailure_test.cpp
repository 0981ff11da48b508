// Saves that fail: a full disk and every failing step of the file layer.
// Nothing may change then: the old file, the window's file and the unsaved
// flag stay, and the error box names the reason in German.
#include "tests/support/savefailure.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTableView>
#include <cerrno>

#include "platform/core/files.h"
#include "tests/common/controls.h"
#include "tests/common/tinydisk.h"
#include "tests/workbench/ui/log_fixture.h"

namespace {

using testutil::Control;

using logtest::CrLf;
using logtest::SampleLog;
using testutil::ReadFile;

const char kOld[] = "the old log, which must survive\r\n";

QString SaveErrorText(const QString& path, const QString& reason) {
  return QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden:\r%2")
      .arg(QDir::toNativeSeparators(path), reason);
}

class SaveFailureTest : public logtest::MainWindowFixture {
 public:
  // The sample log, read out or imported (not yet saved).
  void OpenUnsaved() {
    OpenSample();
    Doc().SetUnsaved(true);
  }
  // The window's file, its size and its unsaved flag are as before.
  void ExpectStateUnchanged() {
    EXPECT_EQ(Doc().FileTitle(), QStringLiteral("sample"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik - sample"));
    EXPECT_EQ(Doc().FilePath(), PathOf(QStringLiteral("sample.kvm")));
    EXPECT_EQ(Doc().FileSize(), static_cast<int64_t>(CrLf(SampleLog()).size()));
    EXPECT_TRUE(Doc().Unsaved());
    EXPECT_EQ(Doc().RawLines().size(), SampleLog().size());
  }
  // "Neu" still asks about the unsaved data (answered with Cancel).
  void ExpectQuestionStillAsked() {
    dialogs.shown.clear();
    dialogs.answer(MsgResult::Cancel);
    Control<QToolButton>(*f, "SpeedButton1")->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Die aktuellen Daten wurden noch nicht gespeichert!\rDaten speichern?"));
    EXPECT_EQ(Doc().RawLines().size(), SampleLog().size());
  }
};

TEST_F(SaveFailureTest, FullDiskKeepsTheOldFileAndTheUnsavedLog) {
  testutil::TinyDisk disk;
  if (!disk.ok()) GTEST_SKIP() << disk.why();
  const QString target = disk.path(QStringLiteral("log.kvm"));
  ASSERT_TRUE(testutil::WriteFile(target, kOld));
  ASSERT_TRUE(disk.Fill());
  OpenUnsaved();
  ASSERT_LT(CrLf(SampleLog()).size(), 16u * 1024) << "a log that fits the save buffer";

  Save(target);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_EQ(dialogs.shown[0].text, SaveErrorText(target, QStringLiteral("Kein Speicherplatz auf dem Datenträger")));
  EXPECT_EQ(ReadFile(target), kOld);
  EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 2)
      << "only the old file and the filler";
  ExpectStateUnchanged();
  ExpectQuestionStillAsked();

  // Marked rows on the full disk: the error, never the success message.
  dialogs.shown.clear();
  Grid()->selectionModel()->setCurrentIndex(Grid()->model()->index(1, 1),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  files.answer(target);
  Control<QAction>(*f, "Markierungspeichern1")->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, SaveErrorText(target, QStringLiteral("Kein Speicherplatz auf dem Datenträger")));
  EXPECT_EQ(ReadFile(target), kOld);
  ExpectStateUnchanged();
}

// Each step of the file layer failing in turn, for the save and for the
// marked rows.
TEST_F(SaveFailureTest, EveryFailingStepChangesNothing) {
  using files::SaveStep;
  const struct {
    SaveStep step;
    int error;
    const char* reason;
  } cases[] = {
      {SaveStep::Create, EACCES, "Zugriff verweigert"},
      {SaveStep::Create, EROFS, "Der Datenträger ist schreibgeschützt"},
      {SaveStep::Create, EMFILE, "Zu viele geöffnete Dateien"},
      {SaveStep::Write, ENOSPC, "Kein Speicherplatz auf dem Datenträger"},
      {SaveStep::Write, EDQUOT, "Das Speicherkontingent auf dem Datenträger ist erschöpft"},
      {SaveStep::Write, EFBIG, "Die Datei ist zu groß"},
      {SaveStep::Sync, EIO, "Ein- oder Ausgabefehler des Datenträgers"},
      {SaveStep::Sync, ENOSPC, "Kein Speicherplatz auf dem Datenträger"},
      {SaveStep::Close, EDQUOT, "Das Speicherkontingent auf dem Datenträger ist erschöpft"},
      {SaveStep::Close, EIO, "Ein- oder Ausgabefehler des Datenträgers"},
      {SaveStep::Rename, EPERM, "Zugriff verweigert"},
      {SaveStep::Rename, EBUSY, "Die Datei wird gerade verwendet"},
      {SaveStep::Rename, 4711, "Systemfehler 4711"},
      // The new file already has the name; the save still does not count.
      {SaveStep::SyncFolder, EIO, "Ein- oder Ausgabefehler des Datenträgers"},
  };
  OpenUnsaved();
  const QString target = PathOf(QStringLiteral("log.kvm"));
  const std::string saved = CrLf(SampleLog());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.step) << ", errno " << c.error);
    ASSERT_TRUE(testutil::WriteFile(target, kOld));
    const QString expected = SaveErrorText(target, QString::fromUtf8(c.reason));
    const std::string after = c.step == SaveStep::SyncFolder ? saved : std::string(kOld);
    {
      files::SaveFailure failure(c.step, c.error);
      dialogs.shown.clear();
      Save(target);
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
      EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
      EXPECT_EQ(dialogs.shown[0].text, expected);
      EXPECT_EQ(ReadFile(target), after);
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "sample.kvm and log.kvm";
      ExpectStateUnchanged();

      ASSERT_TRUE(testutil::WriteFile(target, kOld));
      dialogs.shown.clear();
      files.answer(target);
      Control<QAction>(*f, "Markierungspeichern1")->trigger();
      ASSERT_EQ(dialogs.shown.size(), 1u) << "no success message after the error";
      EXPECT_EQ(dialogs.shown[0].text, expected);
      EXPECT_EQ(ReadFile(target), c.step == SaveStep::SyncFolder
                                      ? CrLf(logtest::TextLines{SampleLog()[0], std::string(Doc().EntryLines()[0])})
                                      : std::string(kOld));
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
      ExpectStateUnchanged();
    }
    ExpectQuestionStillAsked();
  }
  // Without the stand-in the same save works.
  dialogs.shown.clear();
  Save(target);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(ReadFile(target), saved);
  EXPECT_FALSE(Doc().Unsaved());
}

// A log larger than the writer's buffer, written in short, interrupted
// pieces, arrives whole.
TEST_F(SaveFailureTest, ShortAndInterruptedWritesLoseNothing) {
  OpenUnsaved();
  LineList lines = {SampleLog()[0]};
  for (int i = 0; i < 8000; ++i) lines.push_back(logtest::Entries()[static_cast<size_t>(i % 5)]);
  DocState().RawLines = lines;
  const QString target = PathOf(QStringLiteral("big.kvm"));
  files::SaveFailure slow(4093);
  Save(target);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  const std::string expected = CrLf(lines);
  ASSERT_GT(expected.size(), 200u * 1024);
  EXPECT_EQ(ReadFile(target), expected);
  EXPECT_EQ(Doc().FileSize(), static_cast<int64_t>(expected.size()));
  EXPECT_FALSE(Doc().Unsaved());
  EXPECT_GT(slow.writeCalls, 100);
}

}  // namespace
