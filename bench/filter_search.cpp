// List choices and search on large logs:
//  - each of the 18 list choices on 1,000,000 entries, as the filter alone
//    (filter and newest-first order, into an empty list) and through the
//    main window (filter, order, grid fill, count text, coming from a short
//    list of another choice); target under 50 ms per choice;
//  - a search that finds nothing in 100,000 grid rows, in the event column
//    and in the whole list, over the grid's model and through the search
//    box; target under 0.5 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <string>

#include "bench/bench_main.h"
#include "platform/core/settingsstore.h"
#include "tests/common/testprogram.h"
#include "tests/support/scripteddialogs.h"
#include "workbench/core/categories.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/entrylist.h"
#include "workbench/core/gridsearch.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/searchwindow.h"

namespace {

// A log of `n` entries with codes spread over 0 to 699, information fields
// with group names and numbers, and some CPU-version trailers.
LineList MakeLog(int n) {
  LineList raw;
  raw.reserve(static_cast<size_t>(n) + 1, (static_cast<size_t>(n) + 1) * 80);
  raw.push_back("997KVM-File - Do not Edit!   04.00123400000012.03.202410:20:30");
  uint32_t seed = 12345;
  char head[64];
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int code = static_cast<int>((seed >> 8) % 700);
    const int sec = i % 60;
    const int min = (i / 60) % 60;
    const int hour = (i / 3600) % 24;
    std::snprintf(head, sizeof head, "%03d12.03.2024%02d:%02d:%02d%02d%03d%03d", code, hour, min, sec, i % 16 + 1,
                  i % 100, sec);
    std::string line(head);
    line += "0512Gruppe K3 Fu\xdfg\xe4nger 2 0000000000";
    if (i % 3 == 0) line += "^V4.2^";
    raw.push_back(std::move(line));
  }
  return raw;
}

const LineList& Log(int n) {
  static LineList million = MakeLog(1000000);
  static LineList small = MakeLog(100000);
  return n == 1000000 ? million : small;
}

void BM_FilterEntries(benchmark::State& state) {
  const int choice = static_cast<int>(state.range(0));
  const LineList& raw = Log(1000000);
  ProgramSettings settings;
  LineList entries;
  int listed = 0;
  for (auto _ : state) {
    // The list before held other lines: nothing to reuse.
    state.PauseTiming();
    LineList().swap(entries);
    state.ResumeTiming();
    listed = FilterEntries(raw, choice, settings, entries);
    entrylist::ReverseLines(entries);
    benchmark::DoNotOptimize(entries.byteSize());
  }
  state.counters["listed"] = listed;
}
BENCHMARK(BM_FilterEntries)->DenseRange(0, 17)->Unit(benchmark::kMillisecond);

// The main window, created once for the window-level figures. Its boxes
// ("Zu viele Daten …", "Suchbegriff nicht gefunden!") are answered by the
// scripted dialogs it was created with.
MainWindow* Window() {
  static ScriptedDialogs dialogs;
  static bool made = false;
  if (!made) {
    StartProgram(dialogs);
    made = true;
  }
  return MainWin();
}

void LoadIntoWindow(MainWindow* f, const LineList& raw) {
  DocState().RawLines = raw;
  DocState().EntryCount = static_cast<int32_t>(raw.size());
  MainWindowTestPeer(*f).BuildEntryList();
  MainWindowTestPeer(*f).FillEntryGrid();
}

void BM_ApplyFilterInWindow(benchmark::State& state) {
  MainWindow* f = Window();
  State().Settings.HideMonitorSwitching = 0;
  LoadIntoWindow(f, Log(1000000));
  const int choice = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Coming from another choice: from a short list of other lines.
    state.PauseTiming();
    // The user's choice in the list box "ComboBox1".
    auto* box = f->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    box->setCurrentIndex(choice == 15 ? 16 : 15);
    emit box->activated(box->currentIndex());
    state.ResumeTiming();
    box->setCurrentIndex(choice);
    emit box->activated(choice);
  }
  state.counters["listed"] = Doc().EntryCount();
}
BENCHMARK(BM_ApplyFilterInWindow)->DenseRange(0, 17)->Unit(benchmark::kMillisecond);

void BM_SearchNothingInModel(benchmark::State& state) {
  const bool eventOnly = state.range(0) == 1;
  const LineList& lines = Log(100000);
  LineList entries(lines.begin() + 1, lines.end());
  EntryGridModel model(&entries);
  model.ShowLines(static_cast<int>(entries.size()), true, 0);
  const std::string text = *gridsearch::PrepareSearchText(QStringLiteral("nirgendwo"));
  for (auto _ : state) {
    const gridsearch::Hit hit = gridsearch::ScanRows(model, 0, 1, eventOnly, text);
    benchmark::DoNotOptimize(hit);
  }
  state.SetLabel(eventOnly ? "Nur in Ereignis" : "In ganzer Liste");
}
BENCHMARK(BM_SearchNothingInModel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SearchNothingInWindow(benchmark::State& state) {
  MainWindow* f = Window();
  LoadIntoWindow(f, Log(100000));
  auto* box = Windows().searchWindow;
  f->findChild<QToolButton*>(QStringLiteral("SpeedButton12"))->click();  // "Nach Eintrag suchen"
  auto* edit = box->findChild<QLineEdit*>(QStringLiteral("Edit1"));
  box->findChild<QRadioButton*>(state.range(0) == 1 ? QStringLiteral("RadioButton1") : QStringLiteral("RadioButton2"))
      ->setChecked(true);
  for (auto _ : state) {
    edit->setText(QStringLiteral("nirgendwo"));
    // Enter in the text field: a new text, searched from the top.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
  }
  box->findChild<QPushButton*>(QStringLiteral("Button2"))->click();  // "Abbrechen"
  state.SetLabel(state.range(0) == 1 ? "Nur in Ereignis" : "In ganzer Liste");
}
BENCHMARK(BM_SearchNothingInWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, {}, [] { StopProgram(); });
}
