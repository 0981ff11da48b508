// Printing through the real print dialog and the program's own print
// target: the pages, copies and order chosen in the dialog, a PDF file, and
// a CUPS scheduler of the test's own with a CUPS-PDF queue, also when the
// disk under the file or under the scheduler's spool folder is full.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <optional>

#ifdef AC_TEST_HAVE_CUPS
#include <cups/ipp.h>

#include "tests/common/cupsqueue.h"
#endif
#include "platform/ui/qtdialogs.h"
#include "tests/common/tinydisk.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/ui/scriptedprint.h"
#include "tests/workbench/ui/log_fixture.h"
#include "tests/workbench/ui/print_fixture.h"

namespace {

using logtest::CrLf;
using printtest::Joined;
using printtest::LogOf;
using printtest::PdfPageCount;
using printtest::PdfPageTexts;
using printtest::PrintCommand;
using printtest::PrintCommands;

const QString kCancelled = QStringLiteral("Druckauftrag abgebrochen!");
const QString kNotWritten = QStringLiteral("Der Ausdruck konnte nicht geschrieben werden!");

// The print target of the program, recording the page text of each sheet it
// puts on paper. In use on the test program's paper while it lives.
class RecordingPrintTarget : public QtPrintTarget {
 public:
  explicit RecordingPrintTarget(DialogService& dialogs, const QString& pdfPath = QString())
      : QtPrintTarget(dialogs, pdfPath) {}
  QStringList pages;

 protected:
  void PrintOneSheet(const ReportSheet& sheet) override {
    pages << (sheet.field(QStringLiteral("LegendHeading")) ? QStringLiteral("F ") : QString()) +
                 (sheet.field(QStringLiteral("RepLabel6")) ? sheet.field(QStringLiteral("RepLabel6"))->text
                                                           : QStringLiteral("File Information"));
    QtPrintTarget::PrintOneSheet(sheet);
  }

 private:
  PaperInUse inUse_{*this};
};

// What the user chooses under "Seiten" in the print dialog.
struct DialogPages {
  enum How { AsOpened, All, FromTo, Typed } how = AsOpened;
  int from = 0;
  int to = 0;
  QString typed;
};

// Everything the user chooses in one print dialog: the printer (a queue by
// name, or the file entry with a file name), the pages, and the copies with
// "Sortieren" (collate) and "Umgekehrt" (reverse); what is not given stays
// as the dialog opened. `replace`: the dialog's question whether to replace
// a file that exists is answered with yes.
struct DialogChoice {
  QString queue;
  QString file;
  DialogPages pages;
  int copies = 0;
  std::optional<bool> collate;
  std::optional<bool> reverse;
  bool replace = false;
};

// Which page choice the dialog showed when it opened.
enum class Opened { All, FromTo, Typed, Other };
void PrintTo(Opened o, std::ostream* os) {
  *os << (o == Opened::All ? "Alle" : o == Opened::FromTo ? "Seiten von ... bis" : o == Opened::Typed ? "Seiten" : "?");
}

// What the dialog showed when it opened.
struct Opening {
  Opened pages = Opened::Other;
  int copies = 0;
  bool collate = false;
  bool reverse = false;
};

// Answers the next print dialog as a user would: makes the choices and
// presses "Drucken". Any other box that comes up is noted and closed, so
// that a test never waits on it.
class PrintDialogUser {
 public:
  PrintDialogUser() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  }
  void Next(const DialogChoice& choice) {
    choice_ = choice;
    answered_ = false;
    timer_.start();
  }
  // After the command: no dialog is left to answer.
  void Done() { timer_.stop(); }

  std::vector<Opening> openings;
  QStringList unexpected;

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QAbstractButton* yes = box->button(QMessageBox::Yes);
      if (choice_.replace && yes && !choice_.file.isEmpty() && box->text().contains(choice_.file)) {
        yes->click();
        return;
      }
      unexpected << box->windowTitle() + QStringLiteral(": ") + box->text();
      box->reject();
      return;
    }
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    if (!dialog) return;
    if (answered_) {  // still open after "Drucken": something refused
      unexpected << QStringLiteral("the print dialog stayed open");
      dialog->reject();
      return;
    }
    answered_ = true;
    Answer(dialog);
  }

  void Answer(QPrintDialog* dialog) {
    auto* all = dialog->findChild<QRadioButton*>(QStringLiteral("printAll"));
    auto* fromTo = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
    auto* typed = dialog->findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
    auto* collate = dialog->findChild<QCheckBox*>(QStringLiteral("collate"));
    auto* reverse = dialog->findChild<QCheckBox*>(QStringLiteral("reverse"));
    if (!all || !fromTo || !typed || !printers || !copies || !collate || !reverse) {
      unexpected << QStringLiteral("the print dialog lacks its page or copy choices");
      dialog->reject();
      return;
    }
    Opening opening;
    opening.pages = all->isChecked()      ? Opened::All
                    : fromTo->isChecked() ? Opened::FromTo
                    : typed->isChecked()  ? Opened::Typed
                                          : Opened::Other;
    opening.copies = copies->value();
    opening.collate = collate->isChecked();
    opening.reverse = reverse->isChecked();
    openings.push_back(opening);
    // The file entry comes last.
    const int index = choice_.file.isEmpty() ? printers->findText(choice_.queue) : printers->count() - 1;
    if (index < 0) {
      unexpected << QStringLiteral("no printer ") + choice_.queue;
      dialog->reject();
      return;
    }
    printers->setCurrentIndex(index);
    if (!choice_.file.isEmpty()) dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(choice_.file);
    switch (choice_.pages.how) {
      case DialogPages::AsOpened:
        break;
      case DialogPages::All:
        all->click();
        break;
      case DialogPages::FromTo:
        fromTo->click();
        dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(choice_.pages.from);
        dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(choice_.pages.to);
        break;
      case DialogPages::Typed:
        typed->click();
        dialog->findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"))->setText(choice_.pages.typed);
        break;
    }
    if (choice_.copies > 0) copies->setValue(choice_.copies);
    if (choice_.collate && collate->isChecked() != *choice_.collate) collate->click();
    if (choice_.reverse && reverse->isChecked() != *choice_.reverse) reverse->click();
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    for (QAbstractButton* b : buttons->buttons())
      if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) {
        // Pressed from the event loop, so that a question the dialog asks
        // then is answered by the next look.
        QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
        return;
      }
    unexpected << QStringLiteral("the print dialog has no print button");
    dialog->reject();
  }

  QTimer timer_;
  DialogChoice choice_;
  bool answered_ = false;
};

class PrintDialogTest : public logtest::MainWindowFixture {
 protected:
  void OpenLog(int entries) {
    Open(Write(QStringLiteral("Liste.kvm"), CrLf(LogOf(entries))));
    ASSERT_EQ(Doc().EntryLines().size(), static_cast<size_t>(entries));
    dialogs.shown.clear();
  }
  void SelectAllGridRows() {
    QAbstractItemModel* m = Grid()->model();
    Grid()->selectionModel()->select(QItemSelection(m->index(0, 0), m->index(m->rowCount() - 1, 8)),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Runs a print command with the dialog answered by `user`.
  void Run(const PrintCommand& command, const DialogChoice& choice) {
    printer.pages.clear();
    user.Next(choice);
    command.run(f);
    user.Done();
  }
  void Run(const PrintCommand& command, const QString& queue, const QString& file, const DialogPages& pages) {
    Run(command, DialogChoice{queue, file, pages, 0, {}, {}, false});
  }

  RecordingPrintTarget printer{dialogs};
  PrintDialogUser user;
};

// Pages chosen for one job do not stay chosen for the next: every dialog
// opens with the whole document.
TEST_F(PrintDialogTest, EveryDialogOpensWithTheWholeDocument) {
  OpenLog(95);  // front page and four list pages
  SelectAllGridRows();
  const auto commands = PrintCommands();
  const struct {
    PrintCommand command;
    DialogPages pages;
    QStringList printed;
  } cases[] = {
      {commands[0], {DialogPages::FromTo, 2, 3, {}}, {"Seite 2 von 5", "Seite 3 von 5"}},
      {commands[1], {}, {"F Seite 1 von 5", "Seite 2 von 5", "Seite 3 von 5", "Seite 4 von 5", "Seite 5 von 5"}},
      {commands[0], {DialogPages::FromTo, 3, 3, {}}, {"Seite 3 von 5"}},
      {commands[2], {}, {"File Information"}},
      {commands[0], {}, {"F Seite 1 von 5", "Seite 2 von 5", "Seite 3 von 5", "Seite 4 von 5", "Seite 5 von 5"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command.name) + " " + std::to_string(n));
    const QString pdf = PathOf(QStringLiteral("Ausdruck%1.pdf").arg(n++));
    Run(c.command, {}, pdf, c.pages);
    EXPECT_EQ(Joined(user.unexpected), "");
    ASSERT_EQ(user.openings.size(), static_cast<size_t>(n));
    EXPECT_EQ(user.openings.back().pages, Opened::All);
    EXPECT_EQ(Joined(printer.pages), Joined(c.printed));
    EXPECT_EQ(PdfPageCount(pdf), c.printed.size());
    EXPECT_TRUE(dialogs.shown.empty()) << Joined(dialogs.texts());
  }
}

// "Sortieren" and "Umgekehrt" mean what they say: without collating each
// sheet comes as many times in a row as copies were chosen, reversed the
// last sheet comes first. Each command's dialog opens with its own order
// (the whole list in whole sets, the marked rows sheet by sheet with the
// front page once, first sheet first), and that order is what prints when
// the user leaves them as they are.
TEST_F(PrintDialogTest, CollateAndReverseOrderTheSheets) {
  OpenLog(45);  // front page and two list pages
  SelectAllGridRows();
  const auto commands = PrintCommands();
  const QString f1 = QStringLiteral("F Seite 1 von 3");
  const QString p2 = QStringLiteral("Seite 2 von 3");
  const QString p3 = QStringLiteral("Seite 3 von 3");
  const struct {
    const char* name;
    PrintCommand command;
    int copies;
    std::optional<bool> collate;
    std::optional<bool> reverse;
    bool openedCollated;
    QStringList printed;
  } cases[] = {
      {"whole list as opened", commands[0], 2, {}, {}, true, {f1, p2, p3, f1, p2, p3}},
      {"whole list, not collated", commands[0], 2, false, {}, true, {f1, f1, p2, p2, p3, p3}},
      {"whole list, reversed", commands[0], 2, {}, true, true, {p3, p2, f1, p3, p2, f1}},
      {"whole list, not collated, reversed", commands[0], 2, false, true, true, {p3, p3, p2, p2, f1, f1}},
      {"whole list, one copy reversed", commands[0], 1, {}, true, true, {p3, p2, f1}},
      {"marked rows as opened", commands[1], 2, {}, {}, false, {f1, p2, p2, p3, p3}},
      {"marked rows, collated", commands[1], 2, true, {}, false, {f1, p2, p3, p2, p3}},
      {"marked rows, reversed", commands[1], 2, {}, true, false, {p3, p3, p2, p2, f1}},
      {"file information, reversed", commands[2], 2, {}, true, true, {"File Information", "File Information"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = PathOf(QStringLiteral("Reihenfolge%1.pdf").arg(n++));
    SelectAllGridRows();
    Run(c.command, DialogChoice{{}, pdf, {}, c.copies, c.collate, c.reverse, false});
    EXPECT_EQ(Joined(user.unexpected), "");
    ASSERT_EQ(user.openings.size(), static_cast<size_t>(n));
    EXPECT_EQ(user.openings.back().collate, c.openedCollated);
    EXPECT_FALSE(user.openings.back().reverse);
    EXPECT_EQ(Joined(printer.pages), Joined(c.printed));
    EXPECT_TRUE(dialogs.shown.empty()) << Joined(dialogs.texts());
    // The file holds the sheets in that order.
    if (c.command.name == commands[2].name) {
      EXPECT_EQ(PdfPageCount(pdf), c.printed.size());
    } else {
      EXPECT_EQ(Joined(PdfPageTexts(pdf)), Joined(c.printed));
    }
  }
}

// A PDF file that does not fit on its disk is reported, and the file of
// that name stays as it was: through the dialog's file entry and through
// the file that AC_PRINT_PDF names.
TEST_F(PrintDialogTest, APdfFileThatDoesNotFitOnTheDiskIsReported) {
  testutil::TinyDisk disk("256k");
  if (!disk.ok()) GTEST_SKIP() << disk.why();
  OpenLog(95);
  const QString pdf = disk.path(QStringLiteral("Ausdruck.pdf"));
  const QByteArray old = "the printout of yesterday";
  {
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
  }
  ASSERT_TRUE(disk.Fill());
  const QStringList before =
      QDir(disk.path(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const char* how : {"the dialog's file entry", "AC_PRINT_PDF"}) {
    SCOPED_TRACE(how);
    dialogs.shown.clear();
    if (std::string(how) == "AC_PRINT_PDF") {
      qputenv("AC_PRINT_PDF", pdf.toLocal8Bit());
      const std::unique_ptr<QtPrintTarget> target = QtPrintTarget::FromEnvironment(dialogs);
      qunsetenv("AC_PRINT_PDF");
      PaperInUse inUse(*target);
      PrintCommands()[0].run(f);
    } else {
      Run(PrintCommands()[0], DialogChoice{{}, pdf, {}, 0, {}, {}, true});
      EXPECT_EQ(Joined(user.unexpected), "");
    }
    EXPECT_EQ(Joined(dialogs.texts()), Joined({kNotWritten}));
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    // Nothing half written is left beside it.
    EXPECT_EQ(QDir(disk.path(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
  }
  // With room on the disk the same file is replaced by the whole printout.
  ASSERT_TRUE(disk.Free(200 * 1024));
  dialogs.shown.clear();
  Run(PrintCommands()[0], DialogChoice{{}, pdf, {}, 0, {}, {}, true});
  EXPECT_EQ(Joined(user.unexpected), "");
  EXPECT_TRUE(dialogs.shown.empty()) << Joined(dialogs.texts());
  EXPECT_EQ(PdfPageTexts(pdf).size(), 5);
}

// What the user types under "Seiten" that names no page refuses the job
// with a box naming it, before anything is printed; a range that names
// pages beyond the printout prints nothing either and says so.
TEST_F(PrintDialogTest, APageFieldThatNamesNoPageIsRefused) {
#ifndef AC_TEST_HAVE_CUPS
  GTEST_SKIP() << "built without libcups";
#else
  CupsPdfQueue queue;
  if (!queue.problem().isEmpty()) GTEST_SKIP() << queue.problem().toStdString();
  OpenLog(95);  // front page and four list pages
  SelectAllGridRows();
  const auto refused = [](const QString& typed) {
    return QStringList{QStringLiteral("Die Angabe \"") + typed +
                           QStringLiteral("\" unter \"Seiten\" nennt keine gültigen Seiten\r"
                                          "(Beispiel: \"1-3,5\", die erste Seite ist 1),\r"
                                          "der Ausdruck kann nicht gedruckt werden!"),
                       kCancelled};
  };
  const auto commands = PrintCommands();
  const struct {
    PrintCommand command;
    QString typed;
    int copies;
    QStringList texts;
  } cases[] = {
      {commands[0], QStringLiteral("0"), 1, refused(QStringLiteral("0"))},
      {commands[0], QStringLiteral("3-2"), 2, refused(QStringLiteral("3-2"))},
      {commands[1], QStringLiteral("3-2"), 1, refused(QStringLiteral("3-2"))},
      {commands[2], QStringLiteral("0"), 1, refused(QStringLiteral("0"))},
      {commands[0], QStringLiteral("1,0"), 1, refused(QStringLiteral("1,0"))},
      {commands[0], QString(), 1, refused(QString())},
      {commands[0],
       QStringLiteral("99"),
       1,
       {QStringLiteral("Im gewählten Seitenbereich \"99\"\rliegt keine Seite des Ausdrucks (Seiten 1 bis 5),\r"
                       "es wurde nichts gedruckt!")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command.name) + " \"" + c.typed.toStdString() + "\"");
    dialogs.shown.clear();
    SelectAllGridRows();
    Run(c.command, DialogChoice{queue.name(), {}, {DialogPages::Typed, 0, 0, c.typed}, c.copies, {}, {}, false});
    EXPECT_EQ(Joined(user.unexpected), "");
    EXPECT_EQ(Joined(dialogs.texts()), Joined(c.texts));
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(Joined(printer.pages), "");
  }
  // Nothing reached the queue.
  EXPECT_TRUE(queue.Jobs().empty());
  EXPECT_TRUE(queue.OutputFiles().isEmpty());
#endif
}

// The chosen pages are picked once, by the program: what reaches the queue
// is the chosen sheets without a page range of its own, and the queue
// prints every one of them.
TEST_F(PrintDialogTest, ChosenPagesReachACupsQueueOnce) {
#ifndef AC_TEST_HAVE_CUPS
  GTEST_SKIP() << "built without libcups";
#else
  CupsPdfQueue queue;
  if (!queue.problem().isEmpty()) GTEST_SKIP() << queue.problem().toStdString();
  OpenLog(95);  // front page and four list pages
  SelectAllGridRows();
  const auto commands = PrintCommands();
  const struct {
    const char* name;
    PrintCommand command;
    DialogPages pages;
    QStringList printed;
  } cases[] = {
      {"Seiten von 2 bis 3", commands[0], {DialogPages::FromTo, 2, 3, {}}, {"Seite 2 von 5", "Seite 3 von 5"}},
      {"Seiten: 2", commands[0], {DialogPages::Typed, 0, 0, QStringLiteral("2")}, {"Seite 2 von 5"}},
      {"Seiten: 1,4-5",
       commands[1],
       {DialogPages::Typed, 0, 0, QStringLiteral("1,4-5")},
       {"F Seite 1 von 5", "Seite 4 von 5", "Seite 5 von 5"}},
      {"Seiten: 1 (File Information)",
       commands[2],
       {DialogPages::Typed, 0, 0, QStringLiteral("1")},
       {"File Information"}},
      {"Alle",
       commands[0],
       {DialogPages::All, 0, 0, {}},
       {"F Seite 1 von 5", "Seite 2 von 5", "Seite 3 von 5", "Seite 4 von 5", "Seite 5 von 5"}},
  };
  size_t jobs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.command, queue.name(), {}, c.pages);
    EXPECT_EQ(Joined(user.unexpected), "");
    EXPECT_EQ(Joined(printer.pages), Joined(c.printed));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
    ASSERT_TRUE(queue.WaitForJobs(++jobs, 60000)) << queue.Log().toStdString();
    const CupsPdfQueue::Job job = queue.Jobs().back();
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.stateReasons.toStdString() << "\n" << queue.Log().toStdString();
    EXPECT_EQ(job.pageRanges, QString());
    EXPECT_FALSE(printer.QueueOptions().contains(QStringLiteral("page-ranges"))) << Joined(printer.QueueOptions());
    const QStringList files = queue.OutputFiles();
    ASSERT_EQ(files.size(), static_cast<qsizetype>(jobs)) << queue.Log().toStdString();
    EXPECT_EQ(PdfPages(files.back()), c.printed.size());
  }
#endif
}

// A job reaches the queue whole, or the user is told. A scheduler whose
// spool folder is full cannot take the document: the printout is named as
// not handed over and no sheet of it comes out. A full temporary folder of
// the program's own does not cut a job.
TEST_F(PrintDialogTest, AJobThatDoesNotReachTheQueueIsReported) {
#ifndef AC_TEST_HAVE_CUPS
  GTEST_SKIP() << "built without libcups";
#else
  testutil::TinyDisk spool("8m");
  if (!spool.ok()) GTEST_SKIP() << spool.why();
  testutil::TinyDisk temp("64k");
  if (!temp.ok()) GTEST_SKIP() << temp.why();
  ASSERT_TRUE(QDir().mkpath(spool.path(QStringLiteral("spool"))));
  CupsPdfQueue queue(spool.path(QStringLiteral("spool")));
  if (!queue.problem().isEmpty()) GTEST_SKIP() << queue.problem().toStdString();
  ASSERT_TRUE(temp.Fill());
  State().Settings.MaxPrintPages = 300;
  const QString notHandedOver = QStringLiteral("Der Ausdruck konnte nicht an den Drucker \"") + queue.name() +
                                QStringLiteral("\" übergeben werden!");
  enum Spool { Room, Full, RoomForAPart };
  const struct {
    const char* name;
    int entries;  // 95: a front page and four list pages; 6690: 223 list pages
    Spool spool;
    bool tempFull;
    PrintCommand command;
    int sheets;         // of the printout
    QStringList texts;  // the boxes; none: the whole printout comes out
  } cases[] = {
      {"the program's temporary folder full", 95, Room, true, PrintCommands()[0], 5, {}},
      {"the spool folder full", 95, Full, false, PrintCommands()[0], 5, {notHandedOver}},
      {"the spool folder full, marked rows", 95, Full, false, PrintCommands()[1], 5, {notHandedOver}},
      {"the spool folder full, file information", 95, Full, false, PrintCommands()[2], 1, {notHandedOver}},
      {"room in the spool folder for a part of the job",
       6690,
       RoomForAPart,
       false,
       PrintCommands()[0],
       224,
       {notHandedOver}},
      {"room again", 95, Room, false, PrintCommands()[0], 5, {}},
  };
  int entries = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.entries != entries) OpenLog(entries = c.entries);
    SelectAllGridRows();
    dialogs.shown.clear();
    if (c.spool != Room) {
      ASSERT_TRUE(spool.Fill());
    }
    if (c.spool == RoomForAPart) {
      ASSERT_TRUE(spool.Free(256 * 1024));
    }
    if (c.spool == Room && QFile::exists(spool.path(QStringLiteral("filler")))) {
      ASSERT_TRUE(spool.Free(16 << 20));
    }
    const QByteArray tmpdir = qgetenv("TMPDIR");
    if (c.tempFull) qputenv("TMPDIR", QFile::encodeName(temp.path(QString())));
    const qsizetype filesBefore = queue.OutputFiles().size();
    const std::vector<CupsPdfQueue::Job> jobsBefore = queue.Jobs();
    const int lastJobBefore = jobsBefore.empty() ? 0 : jobsBefore.back().id;
    Run(c.command, queue.name(), {}, {});
    if (c.tempFull) tmpdir.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpdir);
    EXPECT_EQ(Joined(user.unexpected), "");
    EXPECT_EQ(Joined(dialogs.texts()), Joined(c.texts));
    // Every job the scheduler knows has ended before the output is looked at.
    const std::vector<CupsPdfQueue::Job> jobs = queue.Jobs();
    ASSERT_TRUE(queue.WaitForJobs(jobs.size(), 60000)) << queue.Log().toStdString();
    const QStringList files = queue.OutputFiles();
    if (c.texts.isEmpty()) {
      ASSERT_FALSE(jobs.empty());
      ASSERT_GT(jobs.back().id, lastJobBefore);
      const CupsPdfQueue::Job job = queue.Jobs().back();
      EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.stateReasons.toStdString() << "\n" << queue.Log().toStdString();
      EXPECT_EQ(files.size(), filesBefore + 1) << queue.Log().toStdString();
      if (files.size() > filesBefore) {
        EXPECT_EQ(PdfPages(files.back()), c.sheets);
      }
    } else {
      if (!dialogs.shown.empty()) {
        EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
      }
      EXPECT_EQ(files.size(), filesBefore);
      // A job the scheduler took on did not complete.
      for (const CupsPdfQueue::Job& job : queue.Jobs()) {
        if (job.id > lastJobBefore) {
          EXPECT_NE(job.state, IPP_JSTATE_COMPLETED) << job.id;
        }
      }
    }
  }
#endif
}

// The box about pages that hold no sheet of the printout breaks its lines
// itself, where they read well: the message box shows every line as it is
// and wraps none, so the page count in brackets stays on one line.
TEST(PrintBoxTest, TheNoPageBoxWrapsNoLine) {
  QtDialogService boxes;
  const struct {
    PageRange pages;
    int sheets;
  } cases[] = {{{7, 9}, 5}, {{2, 5}, 1}, {{100, 120}, 95}, {PageRange::FromText(QStringLiteral("3,6-9,12")), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages.text().toStdString());
    ScriptedPrintTarget target(boxes);
    target.pages = c.pages;
    PrintCopies copies;
    ASSERT_TRUE(target.ChoosePrinter(copies, QStringLiteral("Liste.kvm"), nullptr));
    for (int page = 1; page <= c.sheets; ++page) target.PrintSheet(ReportSheet{}, page);
    QStringList lines;
    QStringList wrapped;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      look.stop();
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      if (label) {
        lines = label->text().split(QLatin1Char('\n'));
        const int room = label->contentsRect().width();
        for (const QString& line : lines)
          if (label->fontMetrics().horizontalAdvance(line) > room) wrapped << line;
      }
      box->accept();
    });
    look.start();
    EXPECT_FALSE(target.EndJob());
    look.stop();
    ASSERT_FALSE(lines.isEmpty()) << "no message box";
    EXPECT_TRUE(wrapped.isEmpty()) << Joined(wrapped);
    const QString sheets =
        c.sheets == 1 ? QStringLiteral("(Seite 1)") : QStringLiteral("(Seiten 1 bis %1)").arg(c.sheets);
    EXPECT_EQ(lines.filter(sheets).size(), 1) << Joined(lines);
  }
}

}  // namespace
