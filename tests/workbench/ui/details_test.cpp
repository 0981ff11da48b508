// Entry details: the grid's pop-up items, the telegram header, the entry
// messages, the clipboard copy, the detail windows and the memory view.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>
#include <vector>

#include "tests/common/controls.h"
#include "tests/common/detailwindows_peer.h"
#include "tests/common/memoryview_peer.h"
#include "tests/workbench/ui/log_fixture.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/entrylist.h"
#include "workbench/ui/allredinfo.h"
#include "workbench/ui/groupstatelegend.h"
#include "workbench/ui/memoryview.h"
#include "workbench/ui/monitorstatus.h"
#include "workbench/ui/ttlinfo.h"

namespace {

using testutil::Control;

// Lists compared as one readable text.
std::string J(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }

using logtest::CrLf;
using logtest::Header;
using testutil::EntryLine;
using testutil::Pump;
using testutil::W;

// The entries of the test log, oldest first.
const std::string kNormal = EntryLine("102").str();
const std::string kTtl = EntryLine("173").At(30, "10100000").Trailer("V4.2").str();
const std::string kTtlTw = EntryLine("179").At(30, "11111111TW").str();
const std::string kMonitor = EntryLine("178").At(30, "0123A012").str();
const std::string kAllRed = EntryLine("234").At(30, "1310101014000000").str();
const std::string kFault27 = EntryLine("027").str();
const std::string kFault32 = EntryLine("032").str();
const std::string kGroups = EntryLine("176").At(30, "04").At(32, "1010").str();
const std::string kFailure = EntryLine("025").At(30, "04").At(32, "1234").str();
const std::string kUnknown = EntryLine("050").str();
const std::string kNoCode = EntryLine("abc").str();
const std::string kDefect = "102 defect";

// Fixture for the entry detail tests. Its helpers open a log written from the entry constants,
// select rows the way a user would, and read back the visible pop-up items, the grid header texts
// and the labels of the detail windows.
class DetailsTest : public logtest::MainWindowFixture {
 public:
  void SetUp() override {
    MainWindowFixture::SetUp();
    State().Settings.PortName = QStringLiteral("-----");
    // Every entry listed.
    ProgramSettings& s = State().Settings;
    // All four hide settings are cleared in one chained assignment, so no entry of the test logs
    // is filtered out; OpenLog's size assertion relies on every written entry being listed.
    s.HideMonitorSwitching = s.HidePreFaultStatus = s.HideGreenWaveInputs = s.HideFailureStatus = 0;
  }

  // Writes the header plus the given entries as CRLF lines to details.kvm and opens that file. It
  // then asserts that exactly as many entries are listed as were written; on a mismatch the listed
  // lines are printed.
  void OpenLog(const std::vector<std::string>& entries) {
    logtest::TextLines log = {Header()};
    for (const auto& e : entries) log.push_back(e);
    Open(Write(QStringLiteral("details.kvm"), CrLf(log)));
    std::string listed;
    for (std::string_view l : Doc().EntryLines()) listed += std::string(l) + "\n";
    ASSERT_EQ(Doc().EntryLines().size(), entries.size()) << listed;
    // Dialogs raised while the log opens are dropped, so each test counts only the dialogs its own
    // actions raise.
    dialogs.shown.clear();
  }
  void OpenAll() {
    OpenLog(
        {kNormal, kTtl, kTtlTw, kMonitor, kAllRed, kFault27, kFault32, kGroups, kFailure, kUnknown, kNoCode, kDefect});
  }
  // The model row that shows `line`.
  int RowOf(const std::string& line) const {
    // Linear search over the listed lines. If a line is listed twice, the first matching row wins.
    const LineList& lines = Doc().EntryLines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return static_cast<int>(i);
    // An unlisted line fails the test but still returns row 0, so the caller keeps running against
    // a valid row.
    ADD_FAILURE() << "not listed: " << line;
    return 0;
  }
  // The user moves to a row (the current cell changes twice, so the grid
  // click runs even when the row was current already).
  void Select(const std::string& line) {
    const int row = RowOf(line);
    // Going to column 2 first makes the move to column 1 a real change, so the grid's click
    // handler runs even if the row was already current. Afterwards the current cell is always
    // (row, 1), which later tests expect.
    Grid()->setCurrentIndex(GridModel()->index(row, 2));
    Grid()->setCurrentIndex(GridModel()->index(row, 1));
  }
  // The visible pop-up items, separators as "-".
  QStringList Visible() const {
    QStringList out;
    // Reads the actions of the Print_Popup menu in order and keeps only the visible ones;
    // separators become "-" so that whole lists can be compared as text.
    for (QAction* a : Control<QMenu>(*f, "Print_Popup")->actions())
      if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
  }
  // The visible per-entry items.
  QStringList VisibleEntryItems() const {
    QStringList out;
    for (const QString& t : Visible())
      if (t != QStringLiteral("-") && !t.startsWith(QStringLiteral("Markierte Zeilen"))) out << t;
    return out;
  }
  // The model rows that hold a marked cell.
  QSet<int> MarkedRows() const {
    QSet<int> rows;
    // selectedIndexes returns one index per marked cell. The set collapses a row with eight marked
    // cells to a single row number.
    for (const QModelIndex& i : Grid()->selectionModel()->selectedIndexes()) rows.insert(i.row());
    return rows;
  }
  QString HeaderText(int column) const { return GridModel()->headerData(column, Qt::Horizontal).toString(); }
  // A point inside a cell of the grid, in the grid's own coordinates.
  QPoint CellPoint(int modelRow, int column) const {
    // visualRect is in viewport coordinates. Mapping the centre to the grid gives the point that
    // PressMouse expects.
    const QRect r = Grid()->visualRect(GridModel()->index(modelRow, column));
    return Grid()->viewport()->mapTo(Grid(), r.center());
  }
  QPoint HeaderPoint(int column) const {
    QHeaderView* h = Grid()->horizontalHeader();
    // The x value is the middle of the header section and the y value is half the header height,
    // both taken in the header viewport before mapping to the grid.
    const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
    return h->viewport()->mapTo(Grid(), QPoint(x, h->height() / 2));
  }
  // Runs `check` once the modal window `w` shows, then closes it.
  void WhileShown(QWidget* w, std::function<void()> check) {
    // The window is the timer's context, so the check runs only once an event loop spins, that is,
    // inside the modal loop that the triggered action starts. Closing the window ends that loop,
    // so the trigger call returns to the test.
    QTimer::singleShot(0, w, [w, check] {
      EXPECT_TRUE(w->isVisible());
      check();
      w->close();
    });
  }
  // Takes any range of QLabel pointers, such as a peer's label array or the vector that Labels
  // returns.
  QStringList Texts(const auto& labels) const {
    QStringList out;
    for (QLabel* l : labels) out << l->text();
    return out;
  }
  // The labels of `w` named `prefix` + number, `count` of them from `first`.
  static std::vector<QLabel*> Labels(const QWidget& w, const QString& prefix, int first, int count) {
    std::vector<QLabel*> out;
    // Builds the names from prefix and number. For example, prefix "StateLabel", first 0 and count
    // 8 give StateLabel0 to StateLabel7, each looked up through Control.
    for (int i = first; i < first + count; ++i) out.push_back(Control<QLabel>(w, prefix + QString::number(i)));
    return out;
  }
};

// Checks the menu's full item order, hidden items included, without any log opened.
TEST_F(DetailsTest, ItemsAfterTheMarkedRowItemsInTheirOrder) {
  QStringList all;
  for (QAction* a : Control<QMenu>(*f, "Print_Popup")->actions())
    all << (a->isSeparator() ? QStringLiteral("-") : a->text());
  // The print item may stand in front of the save item.
  if (!all.isEmpty() && all.first() == QStringLiteral("Markierte Zeilen drucken")) all.removeFirst();
  // The expected list holds three separators. These are the same three that the test without
  // entries finds visible.
  EXPECT_EQ(J(all), J(QStringList{"Markierte Zeilen speichern", "-", "Eintrag zeigen", "Eintrag kopieren", "-",
                                  "Fehlerhaften Eintrag anzeigen", "TTL - Status", "Überwachungsstatus",
                                  "Fehlercodes Störung Intern", "Info Gruppenstatus", "Allrotinformationen", "-",
                                  "Legende Gruppenstatus"}));
  // Before the first mouse press.
  EXPECT_EQ(J(VisibleEntryItems()), J(QStringList{"Eintrag kopieren", "Allrotinformationen"}));
}

// For each entry kind, checks which per-entry items the menu shows after selecting that entry,
// once with ShowEventNumber off and once with it on.
TEST_F(DetailsTest, ItemsFollowTheSelectedEntry) {
  OpenAll();
  struct Case {
    const std::string* line;
    QStringList items;  // with "Telegramm" 0
  };
  const Case cases[] = {
      {&kNormal, {"Eintrag zeigen"}},
      {&kTtl, {"Eintrag zeigen", "TTL - Status"}},
      {&kTtlTw, {"Eintrag zeigen", "TTL - Status"}},
      {&kMonitor, {"Eintrag zeigen", "Überwachungsstatus"}},
      {&kAllRed, {"Eintrag zeigen", "Allrotinformationen"}},
      {&kFault27, {"Eintrag zeigen", "Fehlercodes Störung Intern"}},
      {&kGroups, {"Eintrag zeigen", "Info Gruppenstatus"}},
      {&kFailure, {"Eintrag zeigen", "Legende Gruppenstatus"}},
      {&kUnknown, {"Fehlerhaften Eintrag anzeigen"}},
      {&kNoCode, {"Fehlerhaften Eintrag anzeigen"}},
      {&kDefect, {"Eintrag zeigen"}},
  };
  // The setting is read when a row is selected, so every case is selected again after it changes.
  for (uint8_t telegram : {0, 1}) {
    State().Settings.ShowEventNumber = telegram;
    for (const Case& c : cases) {
      Select(*c.line);
      // "Eintrag kopieren" stands after "Eintrag zeigen".
      QStringList expected = c.items;
      // With ShowEventNumber on, "Eintrag kopieren" is inserted after "Eintrag zeigen" when that
      // item leads the list, and first otherwise. For example, kTtl gives zeigen, kopieren, TTL -
      // Status, while kUnknown gives kopieren, Fehlerhaften Eintrag anzeigen.
      if (telegram == 1) expected.insert(expected[0] == QStringLiteral("Eintrag zeigen") ? 1 : 0, "Eintrag kopieren");
      EXPECT_EQ(J(VisibleEntryItems()), J(expected)) << *c.line << " Telegramm " << int(telegram);
    }
  }
}

// No log is open, so no row exists at the pressed point. Only the three separators remain visible
// and the current cell stays at (0, 1).
TEST_F(DetailsTest, MousePressWithoutEntriesLeavesOnlySeparators) {
  PressMouse(Qt::RightButton, CellPoint(2, 3));
  EXPECT_EQ(J(Visible()), J(QStringList{"-", "-", "-"}));
  // The grid stays on column 1 of row 1.
  EXPECT_EQ(Grid()->currentIndex(), GridModel()->index(0, 1));
}

TEST_F(DetailsTest, RightPressSelectsTheRowUnderTheMouse) {
  OpenAll();
  f->show();
  // Showing the window and pumping events gives the grid real geometry, so visualRect and the
  // header section positions are valid.
  Pump();
  Select(kNormal);
  const int ttlRow = RowOf(kTtl);
  const QPoint p = CellPoint(ttlRow, 5);
  // A right press on column 5 of the TTL row makes exactly that cell current and marks the whole
  // row, unlike Select, which ends on column 1.
  PressMouse(Qt::RightButton, p);
  EXPECT_EQ(Grid()->currentIndex(), GridModel()->index(ttlRow, 5));
  EXPECT_TRUE(VisibleEntryItems().contains(QStringLiteral("TTL - Status")));
  EXPECT_TRUE(Visible().contains(QStringLiteral("Markierte Zeilen speichern")));
  // The whole row is marked.
  EXPECT_EQ(MarkedRows(), QSet<int>{ttlRow});

  // The number column counts as column 1; the header row as row 1.
  const QPoint number = CellPoint(RowOf(kAllRed), 0);
  // A press on column 0 lands on column 1 of the same row.
  PressMouse(Qt::RightButton, number);
  EXPECT_EQ(Grid()->currentIndex(), GridModel()->index(RowOf(kAllRed), 1));
  const QPoint header = HeaderPoint(4);
  // A press on the header lands on model row 0 at the pressed column, here (0, 4).
  PressMouse(Qt::RightButton, header);
  EXPECT_EQ(Grid()->currentIndex(), GridModel()->index(0, 4));

  // A left press leaves the current cell to the grid.
  const QPoint left = CellPoint(ttlRow, 2);
  // A left press is passed straight to the grid handler and leaves the current cell at (0, 4),
  // where the header press put it.
  MainWindowTestPeer(*f).onGridMouseDown(Qt::LeftButton, Qt::NoModifier, left.x(), left.y());
  EXPECT_EQ(Grid()->currentIndex(), GridModel()->index(0, 4));
}

// When several rows are marked, a right press elsewhere moves neither the current cell nor the
// marking. It still hides the TTL item, which the earlier selection of the TTL row had made
// visible.
TEST_F(DetailsTest, RightPressKeepsAMarkingOfSeveralRows) {
  OpenAll();
  f->show();
  Pump();
  const int ttlRow = RowOf(kTtl);
  Select(kTtl);
  ASSERT_TRUE(VisibleEntryItems().contains(QStringLiteral("TTL - Status")));
  QItemSelectionModel* sel = Grid()->selectionModel();
  // Marks columns 1 to 8 of three rows ending at the TTL row, replacing any earlier marking.
  sel->select(QItemSelection(GridModel()->index(ttlRow - 2, 1), GridModel()->index(ttlRow, 8)),
              QItemSelectionModel::ClearAndSelect);
  ASSERT_EQ(MarkedRows(), (QSet<int>{ttlRow - 2, ttlRow - 1, ttlRow}));
  const QModelIndex current = Grid()->currentIndex();
  const QStringList before = VisibleEntryItems();
  const QPoint p = CellPoint(RowOf(kAllRed), 3);
  PressMouse(Qt::RightButton, p);
  EXPECT_EQ(Grid()->currentIndex(), current);
  EXPECT_EQ(MarkedRows(), (QSet<int>{ttlRow - 2, ttlRow - 1, ttlRow}));
  QStringList expected = before;
  expected.removeAll(QStringLiteral("TTL - Status"));
  // The expected list is the list from before the press minus "TTL - Status". Every other item
  // must stay exactly as it was.
  EXPECT_EQ(J(VisibleEntryItems()), J(expected));
}

// Same rules as the tests above, but the press is delivered as a real mouse event to the top-level
// window, so Qt's own routing decides which widget receives it.
TEST_F(DetailsTest, RightClickOnTheShownWindowOpensTheMenuForTheRowUnderTheMouse) {
  OpenAll();
  f->show();
  Pump();
  ASSERT_NE(f->windowHandle(), nullptr);
  QTableView* grid = Grid();
  QHeaderView* header = grid->horizontalHeader();
  // A right press as the window system delivers it, at `local` of `target`.
  const auto rightPress = [&](QWidget* target, QPoint local) {
    // The event position is in window coordinates and the global position comes from the target
    // widget. This places the press over the chosen cell or header section.
    QMouseEvent press(QEvent::MouseButtonPress, target->mapTo(f, local), target->mapToGlobal(local), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f->windowHandle(), &press);
    Pump();
    // Whether the popup opened is read before it is hidden. The matching release then completes
    // the click, so the next press starts from a clean state.
    const bool shown = Control<QMenu>(*f, "Print_Popup")->isVisible();
    Control<QMenu>(*f, "Print_Popup")->hide();
    QMouseEvent release(QEvent::MouseButtonRelease, target->mapTo(f, local), target->mapToGlobal(local),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f->windowHandle(), &release);
    Pump();
    return shown;
  };

  // On a cell: that row becomes current before the menu opens.
  const int monitorRow = RowOf(kMonitor);
  EXPECT_TRUE(rightPress(grid->viewport(), grid->visualRect(GridModel()->index(monitorRow, 3)).center()));
  EXPECT_EQ(grid->currentIndex(), GridModel()->index(monitorRow, 3));
  EXPECT_TRUE(VisibleEntryItems().contains(QStringLiteral("Überwachungsstatus")));

  // On the header row: row 1.
  const int x = header->sectionViewportPosition(4) + header->sectionSize(4) / 2;
  EXPECT_TRUE(rightPress(header->viewport(), QPoint(x, header->height() / 2)));
  EXPECT_EQ(grid->currentIndex(), GridModel()->index(0, 4));

  // Several rows marked: the marking and the current cell stay.
  const int ttlRow = RowOf(kTtl);
  Select(kTtl);
  grid->selectionModel()->select(QItemSelection(GridModel()->index(ttlRow - 1, 1), GridModel()->index(ttlRow, 8)),
                                 QItemSelectionModel::ClearAndSelect);
  EXPECT_TRUE(rightPress(grid->viewport(), grid->visualRect(GridModel()->index(RowOf(kAllRed), 3)).center()));
  // Select left the TTL row current at column 1. The later press on the all-red row must not move
  // it.
  EXPECT_EQ(grid->currentIndex(), GridModel()->index(ttlRow, 1));
  EXPECT_EQ(MarkedRows(), (QSet<int>{ttlRow - 1, ttlRow}));
  // The TTL item stays hidden after the press even though the TTL row is current, because several
  // rows are marked.
  EXPECT_FALSE(Control<QAction>(*f, "TLStatus1")->isVisible());
}

// The header texts switch to the selected entry's fields only while ShowEventNumber is on. Each
// switch takes effect on the next row selection, and a new list restores the standard header.
TEST_F(DetailsTest, TelegramHeaderFollowsTheSelectedEntry) {
  OpenAll();
  // The standard Ereignis and Information headers are prefixed with 26 spaces.
  const QString blanks(26, QLatin1Char(' '));
  State().Settings.ShowEventNumber = 1;
  Select(kTtl);
  // kTtl has a trailer, so the version follows the event number. kAllRed has no trailer, so only
  // "Ereignis [234 ]" is shown.
  EXPECT_EQ(HeaderText(3), QStringLiteral("Ereignis [173 ] - CPU Verison: V4.2"));
  EXPECT_EQ(HeaderText(1), QStringLiteral("12.03.2024"));
  EXPECT_EQ(HeaderText(2), QStringLiteral("10:20:30"));
  EXPECT_EQ(HeaderText(7), QStringLiteral("10100000^V4.2^"));
  EXPECT_EQ(HeaderText(8), QString());
  EXPECT_EQ(HeaderText(0), QStringLiteral("Nr."));
  EXPECT_EQ(HeaderText(4), QStringLiteral("Prg."));
  Select(kAllRed);
  EXPECT_EQ(HeaderText(3), QStringLiteral("Ereignis [234 ]"));
  // Back to the standard header on the next click.
  State().Settings.ShowEventNumber = 0;
  Select(kTtl);
  EXPECT_EQ(HeaderText(1), QStringLiteral("  Datum"));
  EXPECT_EQ(HeaderText(2), QStringLiteral("  Uhrzeit"));
  EXPECT_EQ(HeaderText(3), blanks + QStringLiteral("Ereignis"));
  EXPECT_EQ(HeaderText(7), blanks + QStringLiteral("Information (1)"));
  EXPECT_EQ(HeaderText(8), blanks + QStringLiteral("Information (2)"));
  // A new list starts with the standard header too.
  State().Settings.ShowEventNumber = 1;
  Select(kTtl);
  // Pressing "Neu" resets the header even though ShowEventNumber is still on.
  Control<QToolButton>(*f, "SpeedButton1")->click();  // "Neu"
  EXPECT_EQ(HeaderText(3), blanks + QStringLiteral("Ereignis"));
}

TEST_F(DetailsTest, EntryMessagesAndTheClipboard) {
  const std::string umlaut = EntryLine("102").At(30, "Größe").str();
  OpenLog({kTtl, umlaut});
  struct Case {
    const std::string* line;
    uint8_t info;
    QString text;
  };
  // kTtl is plain ASCII, so reading it as Latin-1 reproduces the exact line.
  const QString ttl = QString::fromLatin1(kTtl.c_str());
  // Message lines are separated by "\r". ExtendedTelegramView 1 adds the telegram length and
  // payload lines. A line without a trailer reports the CPU version as "Unbekannt".
  const Case cases[] = {
      {&kTtl, 0, "Information Eintrag:\r\r" + ttl + "\rErzeugt von CPU-Version: V4.2"},
      {&kTtl, 1,
       "Information Eintrag:\r\r" + ttl +
           QString::fromUtf8("\r\rTelegrammlänge: 43\rNutzdaten: 10100000^V4.2^\rErzeugt von CPU-Version: V4.2")},
      {&umlaut, 0,
       QString::fromUtf8("Information Eintrag:\r\r10212.03.202410:20:3001000000Größe\r"
                         "Erzeugt von CPU-Version: Unbekannt")},
  };
  for (const Case& c : cases) {
    State().Settings.ExtendedTelegramView = c.info;
    Select(*c.line);
    // Cleared right before the trigger, so exactly one dialog must follow from it.
    dialogs.shown.clear();
    Control<QAction>(*f, "Eintragzeigen1")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Information);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(dialogs.shown[0].text.toStdString(), c.text.toStdString());
  }
  // "Eintragkopieren1" is visible only with ShowEventNumber on, as the item test shows.
  State().Settings.ShowEventNumber = 1;
  Select(umlaut);
  ASSERT_TRUE(Control<QAction>(*f, "Eintragkopieren1")->isVisible());
  QGuiApplication::clipboard()->clear();
  Control<QAction>(*f, "Eintragkopieren1")->trigger();
  // The clipboard receives the bare entry line, with non-ASCII characters kept and no message text
  // added.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("10212.03.202410:20:3001000000Größe"));
}

TEST_F(DetailsTest, FaultyEntryMessages) {
  // An empty line passes the grid's layout check only when "DatErr" is set.
  State().Settings.ShowFaultyRecords = 1;
  // Select("") works because RowOf compares against the empty string that is now listed as a row.
  OpenLog({kUnknown, ""});
  State().Settings.ExtendedTelegramView = 1;
  Select("");
  ASSERT_EQ(VisibleEntryItems(), QStringList{"Fehlerhaften Eintrag anzeigen"});
  Control<QAction>(*f, "FehlerhaftebEintraganzeigen1")->trigger();
  Select(kUnknown);
  Control<QAction>(*f, "FehlerhaftebEintraganzeigen1")->trigger();
  // The empty line reports length 0. kUnknown carries no payload and reports 29; compare the
  // 10000029 reported for the huge line below.
  EXPECT_EQ(J(dialogs.texts()),
            J(QStringList{QString::fromUtf8("Information Fehleintrag:\r\rLeerer Datensatz\rTelegrammlänge: 0\r"
                                            "Erzeugt von CPU-Version: Unbekannt"),
                          QString::fromUtf8("Information Fehleintrag:\r\r05012.03.202410:20:3001000000\r"
                                            "Telegrammlänge: 29\rErzeugt von CPU-Version: Unbekannt")}));
}

TEST_F(DetailsTest, InternalFaultAndGroupFlagMessages) {
  OpenAll();
  // Both fault codes give the same message. Each trigger runs against its own freshly cleared
  // dialog list.
  for (const std::string* line : {&kFault27, &kFault32}) {
    Select(*line);
    dialogs.shown.clear();
    Control<QAction>(*f, "FehlecodesStrungIntern1")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Information);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Ausgelöst durch Speicherüberwachung"));
  }
  // After both selections the stored code is that of the last selected entry.
  EXPECT_EQ(Details().InternalFaultCode, "032");
  Select(kGroups);
  dialogs.shown.clear();
  Control<QAction>(*f, "StatusaktiveGruppen1")->trigger();
  EXPECT_EQ(J(dialogs.texts()), J(QStringList{QStringLiteral("0 = Gruppe deaktiviert\r1 = Gruppe aktiv")}));
}

// The TTL window is modal. Each trigger blocks until the queued check closes the window, so the
// window must be hidden right after each trigger returns.
TEST_F(DetailsTest, TtlWindow) {
  OpenAll();
  auto* w = Windows().ttlInfoWindow;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("TTL - Information"));
  EXPECT_EQ(J(Texts(TtlInfoWindowTestPeer(*w).bitCaptionLabels)),
            J(QStringList{"B0:", "B1:", "B2:", "B3:", "B4:", "B5:", "B6:", "B7:"}));
  Select(kTtl);
  // Queued before the trigger; it runs inside the modal loop and checks every state and meaning
  // label of kTtl.
  WhileShown(w, [&] {
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(J(Texts(Labels(*w, "StateLabel", 0, 8))),
              J(QStringList{"Close", "Open", "Close", "Open", "Open", "Open", "Open", "Open"}));
    EXPECT_EQ(J(Texts(Labels(*w, "MeaningLabel", 0, 8))),
              J(QStringList{"(Funkuhr gesteckt)", "--", "(Anlagentyp QVL 24)", "(Programmierung. Sisi Intern)",
                            "(Überlast / Kurzschluss Aktiviert)", "(Unterlast Aktiviert)", "(Epromtyp Standard)",
                            "(Überwachung < 100mS)"}));
  });
  Control<QAction>(*f, "TLStatus1")->trigger();
  EXPECT_FALSE(w->isVisible());
  // A TW 2 entry; "OK" closes the window.
  Select(kTtlTw);
  // Instead of close(), the OK button ends this second showing. This checks that the button closes
  // the window as well.
  QTimer::singleShot(0, w, [&] {
    EXPECT_EQ(J(Texts(Labels(*w, "StateLabel", 0, 8))), J(QStringList(8, QStringLiteral("Close"))));
    EXPECT_EQ(J(Texts(Labels(*w, "MeaningLabel", 0, 8))), J(QStringList{"(Zählrellais löschen bei Fussgänger Grün)", "",
                                                                        "", "", "", "", "", "(Überwachung Standard)"}));
    TtlInfoWindowTestPeer(*w).okButton.click();
  });
  Control<QAction>(*f, "TLStatus1")->trigger();
  EXPECT_FALSE(w->isVisible());
}

// Each case selects an entry and opens the monitor window. From the cases, digit 0 shows Ein, 1
// shows Aus and 2 shows Permanent Aus; '3', 'A', a blank and missing positions show Unbekannt.
TEST_F(DetailsTest, MonitorWindowWritesEveryPositionOfTheSelectedEntry) {
  // A full entry, one with a letter and a blank, and one that ends before
  // position 37; every window shows all eight positions of its own entry.
  const std::string full = EntryLine("178").At(30, "01201201").str();
  const std::string shortLine = EntryLine("178").At(30, "1").str();
  OpenLog({full, kMonitor, EntryLine("178").At(30, "2 1A2210").str(), shortLine});
  auto* w = Windows().monitorStatusWindow;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Überwachungs - Status"));
  EXPECT_EQ(J(Texts(MonitorStatusWindowTestPeer(*w).positionCaptionLabels)),
            J(QStringList{"Rot defekt:", "Gelb defekt:", "Grün defekt:", "Grün/Grün", "Rot Status", "Gelb Satus",
                          "Grün Status:", "Zwischenzeit"}));
  // Before the first showing, every value label holds its initial text.
  EXPECT_EQ(J(Texts(Labels(*w, "ValueLabel", 1, 8))), J(QStringList(8, QStringLiteral("0000000"))));
  auto* grid = qobject_cast<QGridLayout*>(w->layout()->itemAt(0)->layout());
  ASSERT_NE(grid, nullptr);
  QStringList order;
  // Reads the caption texts in layout order. This order differs from the peer's caption array,
  // which follows digit position.
  for (int r = 0; r < 8; ++r) order << qobject_cast<QLabel*>(grid->itemAtPosition(r, 0)->widget())->text();
  EXPECT_EQ(J(order), J(QStringList{"Rot defekt:", "Rot Status", "Gelb defekt:", "Gelb Satus",
                                    "Grün defekt:", "Grün Status:", "Grün/Grün", "Zwischenzeit"}));

  struct Case {
    std::string line;
    QStringList values;  // by digit position 1 to 8
  };
  // In this order, so that each entry follows one whose values differ.
  const Case cases[] = {
      {full, {"Ein", "Aus", "Permanent Aus", "Ein", "Aus", "Permanent Aus", "Ein", "Aus"}},
      {kMonitor, {"Ein", "Aus", "Permanent Aus", "Unbekannt", "Unbekannt", "Ein", "Aus", "Permanent Aus"}},
      {EntryLine("178").At(30, "2 1A2210").str(),
       {"Permanent Aus", "Unbekannt", "Aus", "Unbekannt", "Permanent Aus", "Permanent Aus", "Aus", "Ein"}},
      {full, {"Ein", "Aus", "Permanent Aus", "Ein", "Aus", "Permanent Aus", "Ein", "Aus"}},
      {shortLine, {"Aus", "Unbekannt", "Unbekannt", "Unbekannt", "Unbekannt", "Unbekannt", "Unbekannt", "Unbekannt"}},
  };
  // Each case clears the dialog list and must end with none raised, so a value that fails
  // conversion would show up as a failure here.
  for (const Case& c : cases) {
    Select(c.line);
    dialogs.shown.clear();
    WhileShown(w, [&] { EXPECT_EQ(J(Texts(Labels(*w, "ValueLabel", 1, 8))), J(c.values)) << c.line; });
    Control<QAction>(*f, "berwachungsstatus1")->trigger();
    // Pumps after the modal loop returns, so a dialog queued by closing the window is also
    // counted.
    Pump();
    EXPECT_FALSE(w->isVisible());
    // No conversion error box, neither while the window shows nor after.
    EXPECT_EQ(J(dialogs.texts()), J(QStringList{})) << c.line;
  }
}

// Sixteen value labels per entry. Positions 2 and 10 show a digit as text, for example 3 and 4 for
// kAllRed. A one-digit entry leaves both empty and shows Nein for every other position after the
// first.
TEST_F(DetailsTest, AllRedWindow) {
  const std::string green = EntryLine("234").At(30, "0201010102000000").str();
  OpenLog({kAllRed, green, EntryLine("234").At(30, "1").str()});
  auto* w = Windows().allRedInfoWindow;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Allrot Informationen"));
  EXPECT_EQ(AllRedInfoWindowTestPeer(*w).flagCaptionLabels[1]->text(),
            QStringLiteral("Kleinstes freigegebenes Programm mir Allrot"));
  EXPECT_EQ(AllRedInfoWindowTestPeer(*w).flagCaptionLabels[15]->text(), QStringLiteral("Dauergrün in Programm 6:"));
  struct Case {
    std::string line;
    QStringList values;
  };
  const Case cases[] = {
      {kAllRed, {"Ja", "3", "Ja", "Nein", "Ja", "Nein", "Ja", "Nein", "Ja", "4", "Ja", "Ja", "Ja", "Ja", "Ja", "Ja"}},
      {green, {"Nein", "2", "Nein", "Ja", "Nein", "Ja", "Nein", "Ja", "Nein", "2", "Ja", "Ja", "Ja", "Ja", "Ja", "Ja"}},
      {EntryLine("234").At(30, "1").str(),
       {"Ja", "", "Nein", "Nein", "Nein", "Nein", "Nein", "Nein", "Nein", "", "Nein", "Nein", "Nein", "Nein", "Nein",
        "Nein"}},
  };
  for (const Case& c : cases) {
    Select(c.line);
    // The window is modal, so the queued check runs inside each trigger and closes the window
    // after comparing.
    WhileShown(w, [&] { EXPECT_EQ(J(Texts(Labels(*w, "ValueLabel", 1, 16))), J(c.values)) << c.line; });
    Control<QAction>(*f, "Allrotinformationen1")->trigger();
  }
}

TEST_F(DetailsTest, LegendWindow) {
  OpenAll();
  auto* w = Windows().groupStateLegend;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Info Gruppenstatus"));
  Select(kFailure);
  ASSERT_TRUE(Control<QAction>(*f, "LegendeGruppenstatus1")->isVisible());
  // Closed through the legend's OK button. Afterwards the test reads the legend layout without the
  // window shown.
  QTimer::singleShot(0, w, [&] {
    EXPECT_TRUE(w->isVisible());
    GroupStateLegendWindowTestPeer(*w).okButton.click();
  });
  Control<QAction>(*f, "LegendeGruppenstatus1")->trigger();
  EXPECT_FALSE(w->isVisible());
  // Two columns of ten rows, read row by row, left then right.
  auto* grid = qobject_cast<QGridLayout*>(w->layout()->itemAt(0)->layout());
  ASSERT_NE(grid, nullptr);
  QStringList rows;
  for (int r = 0; r < 10; ++r) {
    QStringList cells;
    // Each layout row holds four labels: code, meaning, code, meaning.
    for (int c = 0; c < 4; ++c) cells << qobject_cast<QLabel*>(grid->itemAtPosition(r, c)->widget())->text();
    rows << cells.join(QLatin1Char('|'));
  }
  EXPECT_EQ(J(rows), J(QStringList{
                         "- - |= Signalgruppe Aus|DU|= Signalgruppe Dunkel",
                         "RT|= Rot|GE|= Gelb",
                         "GN|= Grün|RG|= Rotgelb",
                         "GB|= Gelbblinken|RD|= Rot + Gelbdauer",
                         "RB|= Rot + Gelbblinken|GD|= Grün + Gelbdauer",
                         "GB|= Grün + Gelbblinken|XX|= Grünblinken",
                         "XD|= Grünblinken + Dauergelb|XB|= Grünblinken + Gelbblinken",
                         "QS|= Quittungssignal|WB|= Wechselblinker",
                         "PT|= Pilotton|RP|= Rot + Pilotton",
                         "GP|= Grün + Piltotton|??|= Unbekanntes Farbbild",
                     }));
}

// Extends the detail fixture with the memory view window and a test peer for its buttons and
// labels. The peer is emplaced only after the window has been found, so every test can use it.
class MemoryViewTest : public DetailsTest {
 public:
  MemoryViewWindow* w = nullptr;
  std::optional<MemoryViewWindowTestPeer> v;
  void SetUp() override {
    DetailsTest::SetUp();
    w = Windows().memoryView;
    ASSERT_NE(w, nullptr);
    v.emplace(*w);
  }
  QStringList ListItems() const {
    QStringList out;
    QAbstractItemModel* m = Control<QListView>(*w, "ListBox1")->model();
    // Reads every row of the ListBox1 model as text, in model order.
    for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, 0)).toString();
    return out;
  }
  QStringList MemoLines() const {
    const QString text = Control<QPlainTextEdit>(*w, "Memo1")->toPlainText();
    // An empty memo gives an empty list, not a list holding one empty string, so a cleared view
    // compares equal to QStringList{}.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  }
};

TEST_F(MemoryViewTest, ButtonsFillTheViewsWithTheirCounts) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Memory"));
  // Before any button is pressed, the labels carry no count.
  EXPECT_EQ(v->rawLinesLabel.text(), QStringLiteral("Hauptliste:"));
  EXPECT_EQ(v->entryLinesLabel.text(), QStringLiteral("Aktuelle Daten :"));
  EXPECT_FALSE(v->autoRefreshCheck.isChecked());
  // An empty log.
  v->rawLinesButton.click();
  EXPECT_EQ(v->rawLinesLabel.text(), QStringLiteral("Hauptliste : 0"));
  EXPECT_TRUE(ListItems().isEmpty());

  const std::string umlaut = EntryLine("102").At(30, "Öl").str();
  OpenLog({kNormal, umlaut, kTtl});
  v->rawLinesButton.click();
  // The raw list holds the header line plus three entries, giving 4, while the entry view counts
  // 3.
  EXPECT_EQ(v->rawLinesLabel.text(), QStringLiteral("Hauptliste : 4"));
  const QStringList raw = {QString::fromLatin1(Header().c_str()), QString::fromLatin1(kNormal.c_str()),
                           QString::fromUtf8("10212.03.202410:20:3001000000Öl"), QString::fromLatin1(kTtl.c_str())};
  EXPECT_EQ(J(ListItems()), J(raw));
  v->entryLinesButton.click();
  EXPECT_EQ(v->entryLinesLabel.text(), QStringLiteral("Aktuelle Daten : 3"));
  EXPECT_EQ(J(MemoLines()), J(QStringList{raw[3], raw[2], raw[1]}));  // newest first, as listed

  // Editing the copy changes no list.
  Control<QPlainTextEdit>(*w, "Memo1")->setPlainText(QStringLiteral("x"));
  // The memo holds a copy, so editing it leaves the listed entries unchanged.
  EXPECT_EQ(Doc().EntryLines().size(), 3u);

  // "Listen löschen" empties the views; the counts stay those of the lists.
  v->clearViewsButton.click();
  EXPECT_TRUE(ListItems().isEmpty());
  EXPECT_TRUE(MemoLines().isEmpty());
  EXPECT_EQ(v->rawLinesLabel.text(), QStringLiteral("Hauptliste : 4"));
  EXPECT_EQ(v->entryLinesLabel.text(), QStringLiteral("Aktuelle Daten : 3"));
  // Clearing empties only the views; the raw list still holds all four lines.
  EXPECT_EQ(Doc().RawLines().size(), 4u);
}

// A terminal entry of ten million characters: every view, box and page
// shows a bounded prefix; copying and saving give the whole line.
TEST_F(MemoryViewTest, HugeLineIsShownCutAndCopiedWhole) {
  const std::string huge = EntryLine("504").At(30, std::string(10'000'000, 'V')).str();
  OpenLog({kNormal, huge});
  // A cut text is at most kMaxShownChars characters plus the one appended marker character, hence
  // the +1.
  const qsizetype most = static_cast<qsizetype>(entrylist::kMaxShownChars) + 1;
  const QString cut = QString::fromLatin1(huge.substr(0, entrylist::kMaxShownChars)) + QChar(0x2026);
  Select(huge);
  const int row = RowOf(huge);
  for (int c = 0; c < EntryGridModel::kColumns; ++c) EXPECT_LE(Cell(row, c).size(), most) << c;
  // The prefix "Verbunden mit Terminalversion: " has 31 characters. The V characters fill the
  // rest, so the cell totals exactly most characters.
  EXPECT_EQ(Cell(row, 7), QStringLiteral("Verbunden mit Terminalversion: ") + QString(most - 1 - 31, QLatin1Char('V')) +
                              QChar(0x2026));

  State().Settings.ExtendedTelegramView = 1;
  Control<QAction>(*f, "Eintragzeigen1")->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("Information Eintrag:\r\r") + cut + "\r\r"));
  EXPECT_TRUE(dialogs.shown[0].text.contains(QString::fromUtf8("Telegrammlänge: 10000029\r")));
  // The message holds the cut line rather than ten million characters. Only the telegram length
  // reports the full 10000029.
  EXPECT_LT(dialogs.shown[0].text.size(), 3 * most);

  QGuiApplication::clipboard()->clear();
  Control<QAction>(*f, "Eintragkopieren1")->trigger();
  // Copying ignores the cut and puts the whole line on the clipboard.
  EXPECT_EQ(QGuiApplication::clipboard()->text().size(), static_cast<qsizetype>(huge.size()));

  v->rawLinesButton.click();
  v->entryLinesButton.click();
  // Item 2 is the huge line, since item 0 is the header. In the memo the huge line comes first,
  // newest first.
  EXPECT_EQ(ListItems().value(2), cut);
  EXPECT_EQ(MemoLines().value(0), cut);

  const QString out = PathOf(QStringLiteral("whole.kvm"));
  Save(out);
  // Saving writes the full line back, so the file matches the original log byte for byte.
  EXPECT_EQ(testutil::ReadFile(out), CrLf(logtest::TextLines{Header(), kNormal, huge}));
}

TEST_F(MemoryViewTest, AutorefreshFillsOnActivation) {
  OpenLog({kNormal, kTtl});
  // Unchecked: opening shows the last state, here the empty design state.
  w->show();
  // Sent directly, because a plain show() does not reliably activate a window under test.
  QEvent activated(QEvent::WindowActivate);
  QCoreApplication::sendEvent(w, &activated);
  Pump();
  EXPECT_TRUE(ListItems().isEmpty());
  EXPECT_EQ(v->rawLinesLabel.text(), QStringLiteral("Hauptliste:"));
  // Checking refills both views at once.
  v->autoRefreshCheck.click();
  EXPECT_EQ(ListItems().size(), 3);
  EXPECT_EQ(MemoLines().size(), 2);
  EXPECT_EQ(v->rawLinesLabel.text(), QStringLiteral("Hauptliste : 3"));
  EXPECT_EQ(v->entryLinesLabel.text(), QStringLiteral("Aktuelle Daten : 2"));
  // A new log does not refresh an open view; the next activation does.
  OpenLog({kNormal});
  EXPECT_EQ(ListItems().size(), 3);
  QEvent activate(QEvent::WindowActivate);
  // sendEvent runs the refresh synchronously, so no pump is needed before reading the counts.
  QCoreApplication::sendEvent(w, &activate);
  EXPECT_EQ(ListItems().size(), 2);
  EXPECT_EQ(J(MemoLines()), J(QStringList{QString::fromLatin1(kNormal.c_str())}));
  // Unchecked again: activations change nothing.
  v->autoRefreshCheck.click();
  OpenLog({kNormal, kTtl, kAllRed});
  QCoreApplication::sendEvent(w, &activate);
  EXPECT_EQ(ListItems().size(), 2);
  // "Schließen" closes the view; the main window stays enabled throughout.
  EXPECT_TRUE(f->isEnabled());
  v->closeButton.click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(f->isEnabled());
}

TEST_F(MemoryViewTest, ShiftCtrlF3ShowsTheView) {
  OpenLog({kNormal, kTtl});
  f->show();
  Pump();
  // setChecked changes the state without a click, so nothing is refilled before the shortcut.
  v->autoRefreshCheck.setChecked(true);  // no click: nothing refreshed yet
  ASSERT_TRUE(ListItems().isEmpty());
  // The shortcut shows the view. Its activation, with the box checked, refills both lists: 3 raw
  // lines and 2 entries.
  PressKey(Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier);
  Pump();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(f->isEnabled());
  // Shown and activated with "Autorefresh" checked: both views refilled.
  EXPECT_EQ(ListItems().size(), 3);
  EXPECT_EQ(MemoLines().size(), 2);
  w->close();
}

}  // namespace
