// The sample log under examples/: the program opens it like any saved log
// and lists every entry with its decoded texts.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>

#include "tests/workbench/ui/log_fixture.h"
#include "workbench/core/entrygridmodel.h"

namespace {

const QString kSample = QStringLiteral(AC_SOURCE_DIR "/examples/Beispiel.kvm");

class SampleLogTest : public logtest::MainWindowFixture {};

TEST_F(SampleLogTest, OpensWithEveryEntryDecoded) {
  QFile file(kSample);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kSample.toStdString();
  const QByteArray data = file.readAll();
  // The ".kvm" form: CR LF after every line, the 113-character header first.
  ASSERT_TRUE(data.endsWith("\r\n"));
  const QList<QByteArray> lines = data.left(data.size() - 1).split('\n');
  for (const QByteArray& l : lines) ASSERT_TRUE(l.endsWith('\r')) << l.toStdString();
  ASSERT_EQ(lines[0].size(), 114);
  const int entries = static_cast<int>(lines.size()) - 1;
  EXPECT_GE(entries, 200);

  // Every entry listed: nothing hidden, no list choice.
  ProgramSettings& s = State().Settings;
  s.HideMonitorSwitching = s.HidePreFaultStatus = s.HideGreenWaveInputs = s.HideFailureStatus = 0;
  s.HideTerminalEntries = 0;
  Open(kSample);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(Doc().EntryLines().size(), static_cast<size_t>(entries));
  ASSERT_EQ(GridModel()->rowCount(), entries);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung Ablaufchronistik - Beispiel"));
  EXPECT_EQ(Doc().Device().DeviceSerial, "2417");
  EXPECT_EQ(Doc().LogType(), "1");

  const QRegularExpression date(QStringLiteral("^\\d\\d\\.03\\.2024$"));
  const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
  QSet<QString> names;
  for (int r = 0; r < entries; ++r) {
    const QString name = Cell(r, 3);
    SCOPED_TRACE(r);
    EXPECT_NE(name.toStdString(), "Defekter Datensatz!");
    EXPECT_NE(name.toStdString(), "Fehlercode Ereignis fehlerhaft!");
    EXPECT_FALSE(name.startsWith(QStringLiteral("Unbekanntes Ereignis"))) << name.toStdString();
    EXPECT_TRUE(date.match(Cell(r, 1)).hasMatch()) << Cell(r, 1).toStdString();
    EXPECT_TRUE(time.match(Cell(r, 2)).hasMatch()) << Cell(r, 2).toStdString();
    names.insert(name);
  }
  // The common families: operation, program changes, faults and their
  // acknowledgement, group states, power, internal fault, monitoring.
  for (const char* expected :
       {"Anlage gestartet", "Programmwechsel", "Aktuelles Programm", "Programmwechsel auf Anforderung",
        "Syn Eingang (Grüne Welle)", "Störungsblinken", "Störung quittiert", "Status bei Ausfall  (Gruppe 1 - 8)",
        "Status letzter Umlauf, Gruppe 1 - 8", "Gruppenstatus (Gruppe 1 - 8)", "Netzausfall",
        "Neustart nach Netzausfall", "Störung Intern", "Überwachung ausgeschaltet", "Überwachungsstatus", "TTL-Status",
        "Allrotinformation", "Tagebuch ausgelesen"})
    EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
  // Group states of all eight groups at a failure.
  const QRegularExpression groupStates(QStringLiteral("^((RT|GN|RG|GE|GB) ){8}$"));
  bool sawStates = false;
  for (int r = 0; r < entries; ++r)
    if (Cell(r, 3).startsWith(QStringLiteral("Status bei Ausfall"))) {
      EXPECT_TRUE(groupStates.match(Cell(r, 7)).hasMatch()) << Cell(r, 7).toStdString();
      sawStates = true;
    }
  EXPECT_TRUE(sawStates);
}

}  // namespace
