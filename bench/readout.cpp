// The log read-out through the read-out window, from the test controller
// on a pseudo-terminal that sends at the real rate of a 115200-baud line:
//  - the reading ("Start" until the records are listed) must end within 5%
//    of the time the line needs for the same bytes (ten bits a byte);
//  - the window must repaint at least ten times a second meanwhile.
// Counters: line_s (line time), ratio (read-out time / line time) and
// paints_per_s (paint events of the read-out window and its controls).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdlib>
#include <string>

#include "bench/bench_main.h"
#include "platform/core/settingsstore.h"
#include "serialport/core/portlist.h"
#include "serialport/core/serport.h"
#include "tests/common/controllersim.h"
#include "tests/common/ptypair.h"
#include "tests/common/testprogram.h"
#include "tests/support/scripteddialogs.h"
#include "workbench/ui/mainwindow.h"
#include "workbench/ui/readoutwindow.h"

namespace {

using testutil::ControllerSim;

constexpr int kBaud = 115200;

// Counts the paint events of one window and its controls.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window) : window_(window) {}
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_)
      ++paints;
    return false;
  }

 private:
  QWidget* window_;
};

// A log of about `bytes` bytes of framed entry records.
std::string Log(size_t bytes) {
  std::string log;
  for (int i = 0; log.size() < bytes; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%03d%02d.03.202408:%02d:%02d0100%04d", 100 + i % 150, 1 + i % 28, i / 60 % 60,
                  i % 60, i % 10000);
    log += ControllerSim::Record(text);
  }
  return log;
}

std::string Digits10(size_t n) {
  std::string s = std::to_string(n);
  return std::string(10 - s.size(), '0') + s;
}

void BM_ReadOutAtLineRate(benchmark::State& state) {
  testutil::PtyPair pty;
  if (!pty.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  ControllerSim sim(pty);
  const std::string log = Log(static_cast<size_t>(state.range(0)));
  sim.SetUserLog(log);
  sim.SetSysInfo(ControllerSim::SysInfo("4711", "0016777216", "V 4.12", "FS00012345", Digits10(log.size()),
                                        "0000065536", "FR00000042"));
  ScopedSerPortLister lister([&pty] { return std::vector<std::string>{pty.portName()}; });
  ScriptedDialogs dialogs;
  StartProgram(dialogs);
  SetQuickReadOut(pty.portName());
  MainWin()->show();
  MainPeer().onActivate();
  auto* readOut = Windows().readOutWindow;
  auto* start = readOut->findChild<QPushButton*>(QStringLiteral("Button1"));  // "Start"
  PaintCounter counter(readOut);
  qApp->installEventFilter(&counter);

  const double lineSeconds = static_cast<double>(log.size()) * 10.0 / kBaud;
  double seconds = 0;
  int paints = 0;
  for (auto _ : state) {
    Doc().SetUnsaved(false);
    dialogs.shown.clear();
    sim.SetLineRate(0);  // the probe and the system information at once
    MainWin()->findChild<QToolButton*>(QStringLiteral("SpeedButton4"))->click();  // "Auslesen"
    if (!readOut->isVisible()) {
      state.SkipWithError("the read-out window did not open");
      break;
    }
    QCoreApplication::processEvents();
    sim.SetLineRate(kBaud);
    counter.paints = 0;
    QElapsedTimer clock;
    clock.start();
    start->click();
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    paints += counter.paints;
    if (Doc().RawLines().size() < 2 || !dialogs.shown.empty()) {
      state.SkipWithError("the read-out failed");
      break;
    }
    QCoreApplication::processEvents();  // the main window takes its port back
  }
  qApp->removeEventFilter(&counter);
  StopProgram();
  const double runs = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(log.size());
  state.counters["line_s"] = lineSeconds;
  if (runs > 0 && seconds > 0) {
    state.counters["ratio"] = seconds / runs / lineSeconds;
    state.counters["paints_per_s"] = paints / seconds;
  }
}
BENCHMARK(BM_ReadOutAtLineRate)->Arg(96 * 1024)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
