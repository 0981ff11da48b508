#pragma once
// The main window with scripted message boxes and file dialogs, a temporary
// data folder and a small log to open.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/settingsstore.h"
#include "tests/common/controls.h"
#include "tests/common/testprogram.h"
#include "tests/common/testutil.h"
#include "tests/decoding/line_builder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedfiledialogs.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/ui/mainwindow.h"

namespace logtest {

using testutil::Control;

// A header as the read-out writes it: log type "1", every field at its width.
inline std::string Header() {
  return std::string("997KVM-File - Do not Edit!   0") + "4.00" + "1234" + "V2.1.7" + "12.03.2024" + "10:20:30" +
         "FL00000042" + "0000131072" + "0000065536" + "0000032768" + "REF0000007" + "1";
}

// Lines of test data, to build logs and expected lines from.
using TextLines = std::vector<std::string>;

// The entries of the sample log in device order (oldest first).
inline TextLines Entries() {
  using testutil::EntryLineBuilder;
  return {
      EntryLineBuilder("102", "01.03.2024", "08:00:00", "01", "000", "000").str(),
      EntryLineBuilder("104", "01.03.2024", "08:05:00", "01", "000", "000").str(),
      EntryLineBuilder("251", "02.03.2024", "09:10:11", "02", "045", "012").str(),
      EntryLineBuilder("191", "03.03.2024", "10:00:00", "03", "000", "007").At(30, "042").str(),
      EntryLineBuilder("001", "04.03.2024", "11:11:11", "01", "001", "002").str(),
  };
}

// Lines (a LineList or TextLines) joined with CR LF after each.
template <class Lines>
std::string CrLf(const Lines& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}
inline std::string CrLf(std::initializer_list<std::string> lines) { return CrLf<>(lines); }

inline TextLines SampleLog() {
  TextLines log = {Header()};
  for (const auto& e : Entries()) log.push_back(e);
  return log;
}

class MainWindowFixture : public ::testing::Test {
 public:
  void SetUp() override {
    QFile::remove(SettingsStore::filePath());
    StartProgram(dialogs, files);
    ASSERT_NE(MainWin(), nullptr);
    f = MainWin();
    State().Settings.DataDirectory = dir.path();
    State().Settings.DefaultFilterIndex = 0;  // no list choice after loading
    dialogs.shown.clear();
  }
  void TearDown() override { StopProgram(); }

  QString PathOf(const QString& name) const { return QDir(dir.path()).filePath(name); }
  // Writes `data` to a file in the data folder and returns its path.
  QString Write(const QString& name, std::string_view data) const {
    const QString p = PathOf(name);
    EXPECT_TRUE(testutil::WriteFile(p, data));
    return p;
  }
  // "Öffnen" with the given file chosen.
  void Open(const QString& path) {
    files.answer(path);
    Control<QToolButton>(*f, "SpeedButton2")->click();
  }
  // "Speichern" with the given file chosen (empty: dialog cancelled).
  void Save(const QString& path) {
    files.answer(path);
    Control<QToolButton>(*f, "SpeedButton3")->click();
  }
  void Import(const QString& path) {
    files.answer(path);
    Control<QAction>(*f, "erminaldatenImport1")->trigger();
  }
  void OpenSample() {
    Open(Write(QStringLiteral("sample.kvm"), CrLf(SampleLog())));
    ASSERT_EQ(Doc().EntryLines().size(), Entries().size());
    dialogs.shown.clear();
  }
  // The user presses `key` with `shift` in the main window (on the entry grid).
  void PressKey(int key, Qt::KeyboardModifiers shift) {
    QKeyEvent press(QEvent::KeyPress, key, shift);
    QApplication::sendEvent(Grid(), &press);
  }
  // A mouse press of `button` at `p` (the grid's own coordinates) on the
  // part of the grid there: the header row or the cells.
  void PressMouse(Qt::MouseButton button, QPoint p) {
    QWidget* target = Grid()->horizontalHeader()->viewport();
    if (!target->rect().contains(target->mapFrom(Grid(), p))) target = Grid()->viewport();
    const QPoint local = target->mapFrom(Grid(), p);
    QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
  // The entry grid and its model.
  QTableView* Grid() const { return Control<QTableView>(*f, "StringGrid1"); }
  EntryGridModel* GridModel() const { return qobject_cast<EntryGridModel*>(Grid()->model()); }
  // The text of a grid cell (model row = grid row - 1).
  QString Cell(int row, int column) const {
    QAbstractItemModel* m = Grid()->model();
    return m->data(m->index(row, column)).toString();
  }

  ScriptedDialogs dialogs;
  ScriptedFileDialogs files;
  QTemporaryDir dir;
  MainWindow* f = nullptr;
};

}  // namespace logtest
