// Opening, listing and showing large logs:
//  - open: read the file into one buffer, split it into lines, take the
//    header fields;
//  - build the entry list (newest first, nothing hidden);
//  - fill the grid model and draw the first screen of a view of the main
//    window's size;
//  - the three together, and the same through the main window's "Öffnen",
//    each side by side with a line count of the same file (read it and
//    count its line ends, as `wc -l` does): counter x_line_count;
//  - the peak memory of "Öffnen" in the empty main window (the peak is reset
//    before, so any order of the benchmarks gives the same figure);
//  - a ten-million-character line opened and shown, and the peak memory of
//    "Öffnen" of a log that is nearly all one line;
//  - the same for an entry whose information text runs to the line's end
//    (codes 504, 508, 522), with the times of the open, a list choice and
//    a repaint;
//  - reverse the list; decode every row once (rows per second).
// Logs of 100,000 and 1,000,000 entries: lines of 29 fixed characters plus
// information fields of mixed length, some with a CPU-version trailer.
// Targets on one core: open, list and first screen of 1,000,000 entries
// within ten line counts; peak memory under 1.5 times the file's size above
// the empty window; the huge line well under a second, and held once (peak
// under 1.2 times the file's size above the empty window); at least 1,000,000
// rows decoded per second.
#include "workbench/core/entrylist.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_main.h"
#include "platform/core/bytes.h"
#include "platform/core/settingsstore.h"
#include "tests/common/testprogram.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedfiledialogs.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/logfile.h"
#include "workbench/ui/mainwindow.h"

namespace {

QTemporaryDir* g_dir = nullptr;

// Information fields of typical entries (Windows-1252).
const char* const kInfo[] = {
    "",
    "04RT GN GE RT RT GN ",
    "0512Gruppe K3 Fu\xdf"
    "g\xe4nger 2 0000000000",
    "01Fahrbahn 1",
    "000Service Terminal 1",
    "0001Parameterliste Sommer 2024",
    "16123456789ABCDEFG",
    "042",
    "Kreuzung  Hauptstr. 17",
};
const int kCodes[] = {1,   6,   25,  30,  51,  102, 104, 115, 152, 155, 163, 176, 186, 191, 206, 245,
                      247, 251, 252, 261, 275, 276, 285, 300, 450, 460, 500, 508, 515, 522, 999};

// Writes a log of `n` entries and returns its path (made once per size).
QString LogFile(int n) {
  const QString path = QDir(g_dir->path()).filePath(QStringLiteral("log%1.kvm").arg(n));
  if (QFile::exists(path)) return path;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) std::abort();
  std::string chunk = logfile::ImportHeader();
  chunk.back() = '1';
  chunk += "\r\n";
  uint32_t seed = 4711;
  char head[64];
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int code = kCodes[(seed >> 8) % (sizeof kCodes / sizeof kCodes[0])];
    const int s = i % 86400;
    std::snprintf(head, sizeof head, "%03d%02d.%02d.2024%02d:%02d:%02d%02d%03d%03d", code, i / 86400 % 28 + 1,
                  i / 2419200 % 12 + 1, s / 3600, s / 60 % 60, s % 60, i % 16 + 1, i % 100, s % 90);
    chunk += head;
    chunk += kInfo[(seed >> 16) % (sizeof kInfo / sizeof kInfo[0])];
    if (i % 3 == 0) chunk += "^V4.2^";
    chunk += "\r\n";
    if (chunk.size() > (1 << 20)) {
      f.write(chunk.data(), static_cast<qint64>(chunk.size()));
      chunk.clear();
    }
  }
  f.write(chunk.data(), static_cast<qint64>(chunk.size()));
  return path;
}

bool WriteAll(const QString& path, const std::string& data) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) &&
         f.write(data.data(), static_cast<qint64>(data.size())) == static_cast<qint64>(data.size());
}

struct Loaded {
  LineList raw;
  DeviceFields device;
  std::string logType;
  int64_t size = 0;
};

void Open(const QString& path, Loaded& out) {
  const logfile::LoadResult r = logfile::LoadFile(path, out.raw, logfile::LoadOptions{true, 0, nullptr});
  if (r.status != logfile::LoadStatus::Loaded) std::abort();
  out.size = r.fileSize;
  logfile::ParseHeader(out.raw.at(0), out.device, out.logType);
}

// The yardstick: read the file and count its line ends, as `wc -l` does.
int64_t CountLines(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) std::abort();
  static char buffer[1 << 17];
  int64_t lines = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (const char* p = buffer;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(buffer + n - p)))); ++p)
      ++lines;
  }
  ::close(fd);
  return lines;
}

// The best of a few line counts of the file, in seconds.
double LineCountSeconds(const QString& path) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(CountLines(path));
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Times `body` per iteration and sets the counter "x_line_count": the mean
// iteration's time over that of a line count of the same file.
template <class Body>
void RunAgainstLineCount(benchmark::State& state, const QString& path, Body body) {
  const double count = LineCountSeconds(path);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["line_count_ms"] = count * 1000.0;
  state.counters["x_line_count"] = total / static_cast<double>(state.iterations()) / count;
}

// The process's resident and peak resident memory (VmRSS, VmHWM) in MB.
double StatusMb(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0) kb = std::atof(line + n);
  std::fclose(f);
  return kb / 1024.0;
}

// Starts a new peak: memory freed before goes back to the system (else
// the heap would take it again without the resident memory growing), and
// the peak resident memory becomes the current one.
void ResetPeak() {
  malloc_trim(0);
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return;
  std::fputs("5", f);
  std::fclose(f);
}

// A view of the main window's grid size.
QTableView& View() {
  static QTableView* view = [] {
    auto* v = new QTableView;
    v->resize(1021, 661);
    v->verticalHeader();
    return v;
  }();
  return *view;
}

void ShowFirstScreen(EntryGridModel& model, const LineList& lines) {
  model.ShowLines(static_cast<int>(std::min<size_t>(lines.size(), entrylist::kMaxGridRows)), true, 0);
  QTableView& view = View();
  if (view.model() != &model) view.setModel(&model);
  const QPixmap shot = view.grab();
  benchmark::DoNotOptimize(shot.cacheKey());
}

void SetFileCounters(benchmark::State& state, int64_t bytes) {
  state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_Open(benchmark::State& state) {
  const QString path = LogFile(static_cast<int>(state.range(0)));
  int64_t size = 0;
  for (auto _ : state) {
    Loaded l;
    Open(path, l);
    size = l.size;
    benchmark::DoNotOptimize(l.raw.byteSize());
  }
  SetFileCounters(state, size);
}

void BM_BuildList(benchmark::State& state) {
  Loaded l;
  Open(LogFile(static_cast<int>(state.range(0))), l);
  const ProgramSettings settings;
  for (auto _ : state) {
    LineList entries;
    entrylist::BuildEntryList(l.raw, static_cast<int64_t>(l.raw.size()), settings, entries);
    benchmark::DoNotOptimize(entries.byteSize());
  }
}

void BM_FillAndFirstScreen(benchmark::State& state) {
  Loaded l;
  Open(LogFile(static_cast<int>(state.range(0))), l);
  LineList entries;
  entrylist::BuildEntryList(l.raw, static_cast<int64_t>(l.raw.size()), ProgramSettings{}, entries);
  EntryGridModel model(&entries);
  for (auto _ : state) ShowFirstScreen(model, entries);
  View().setModel(nullptr);
}

// Open, list and first screen, as one user waits for them, side by side
// with a line count of the same file.
void BM_OpenListShow(benchmark::State& state) {
  const QString path = LogFile(static_cast<int>(state.range(0)));
  int64_t size = 0;
  RunAgainstLineCount(state, path, [&] {
    Loaded l;
    Open(path, l);
    size = l.size;
    LineList entries;
    entrylist::BuildEntryList(l.raw, static_cast<int64_t>(l.raw.size()), ProgramSettings{}, entries);
    EntryGridModel model(&entries);
    ShowFirstScreen(model, entries);
    View().setModel(nullptr);
  });
  SetFileCounters(state, size);
}

// The line count alone.
void BM_LineCount(benchmark::State& state) {
  const QString path = LogFile(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(CountLines(path));
}

// Starts the program with its main window at the first screen's size and
// the whole list as the default choice, and draws the empty window into a
// picture of its own as into its back buffer, which the window has already.
QImage StartEmptyWindow(DialogService& dialogs, FileDialogService& files) {
  StartProgram(dialogs, files);
  MainWin()->resize(1021, 768);
  State().Settings.DefaultFilterIndex = 0;
  QImage screen(MainWin()->size(), QImage::Format_ARGB32_Premultiplied);
  MainWin()->render(&screen);
  return screen;
}

// The peak memory of "Öffnen" in the empty main window and the first
// screen, above what the window took before. The peak is reset before, so
// the figure holds in any order of the benchmarks.
void BM_PeakMemory(benchmark::State& state) {
  const QString path = LogFile(static_cast<int>(state.range(0)));
  ScriptedDialogs dialogs;
  ScriptedFileDialogs fileDialogs;
  double over = 0;
  double opened = 0;
  double lists = 0;
  int64_t size = 0;
  for (auto _ : state) {
    QImage screen = StartEmptyWindow(dialogs, fileDialogs);
    ResetPeak();
    const double before = StatusMb("VmRSS:");
    fileDialogs.answer(path);
    MainWin()->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();  // "Öffnen"
    opened = StatusMb("VmHWM:") - before;
    MainWin()->render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
    over = StatusMb("VmHWM:") - before;
    size = Doc().FileSize();
    if (Doc().RawLines().size() != static_cast<size_t>(state.range(0)) + 1) state.SkipWithError("not loaded");
    StopProgram();
    {
      // Then the file and the two line lists alone, without a window.
      ResetPeak();
      const double start = StatusMb("VmRSS:");
      Loaded l;
      Open(path, l);
      LineList entries;
      entrylist::BuildEntryList(l.raw, static_cast<int64_t>(l.raw.size()), ProgramSettings{}, entries);
      lists = StatusMb("VmHWM:") - start;
    }
  }
  const double fileMb = static_cast<double>(size) / (1024.0 * 1024.0);
  state.counters["file_MB"] = fileMb;
  state.counters["peak_over_window_MB"] = over;
  state.counters["before_drawing_MB"] = opened;
  state.counters["lists_alone_MB"] = lists;
  state.counters["peak_per_file_size"] = over / fileMb;
}

// The same through the main window: "Öffnen" with the file chosen, then the
// window drawn once.
void BM_MainWindowOpen(benchmark::State& state) {
  const QString path = LogFile(static_cast<int>(state.range(0)));
  ScriptedDialogs dialogs;
  ScriptedFileDialogs fileDialogs;
  StartProgram(dialogs, fileDialogs);
  MainWin()->resize(1021, 768);
  State().Settings.DefaultFilterIndex = 0;
  RunAgainstLineCount(state, path, [&] {
    fileDialogs.answer(path);
    MainWin()->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();  // "Öffnen"
    const QPixmap shot = MainWin()->grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  });
  if (Doc().RawLines().size() != static_cast<size_t>(state.range(0)) + 1) state.SkipWithError("not loaded");
  SetFileCounters(state, Doc().FileSize());
  StopProgram();
}

// A log of a few entries, one of them a terminal entry whose version text
// runs over `state.range(0)` characters: open, list and first screen, with
// the cell texts the view gets bounded. Target: well under a second for
// ten million characters.
void BM_HugeLine(benchmark::State& state) {
  const QString path = QDir(g_dir->path()).filePath(QStringLiteral("huge%1.kvm").arg(state.range(0)));
  if (!QFile::exists(path)) {
    std::string data = logfile::ImportHeader() + "\r\n";
    data += "10201.03.202408:00:0001000000\r\n";
    data += "50401.03.202408:00:0101000000" + std::string(static_cast<size_t>(state.range(0)), 'V') + "^V4.2^\r\n";
    data += "25102.03.202409:10:1102045012\r\n";
    if (!WriteAll(path, data)) std::abort();
  }
  for (auto _ : state) {
    Loaded l;
    Open(path, l);
    LineList entries;
    entrylist::BuildEntryList(l.raw, static_cast<int64_t>(l.raw.size()), ProgramSettings{}, entries);
    EntryGridModel model(&entries);
    ShowFirstScreen(model, entries);
    View().setModel(nullptr);
  }
}

// The peak memory of "Öffnen" of a log whose one entry line of
// `state.range(0)` characters holds nearly the whole file, in the empty
// main window, and the window drawn once (which decodes the line's row):
// the line is held once, in the file's buffer, and decoding copies none of
// it. Target: the peak above the empty window under 1.2 times the file's
// size.
void BM_HugeLinePeakMemory(benchmark::State& state) {
  const QString path = QDir(g_dir->path()).filePath(QStringLiteral("huge-peak%1.kvm").arg(state.range(0)));
  if (!QFile::exists(path)) {
    std::string data = std::string("997KVM-File - Do not Edit!   0") + std::string(82, '0') + "1\r\n";
    data += "10201.03.202408:00:0001000000" + std::string(static_cast<size_t>(state.range(0)), '7') + "^V4.2^\r\n";
    data += "25102.03.202409:10:1102045012\r\n";
    if (!WriteAll(path, data)) std::abort();
  }
  ScriptedDialogs dialogs;
  ScriptedFileDialogs fileDialogs;
  double over = 0;
  int64_t size = 0;
  for (auto _ : state) {
    QImage screen = StartEmptyWindow(dialogs, fileDialogs);
    dialogs.shown.clear();  // the first start's settings warning
    ResetPeak();
    const double before = StatusMb("VmRSS:");
    fileDialogs.answer(path);
    MainWin()->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();  // "Öffnen"
    MainWin()->render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
    over = StatusMb("VmHWM:") - before;
    size = Doc().FileSize();
    if (Doc().EntryLines().size() != 2 || !dialogs.shown.empty()) state.SkipWithError("not loaded");
    StopProgram();
  }
  const double fileMb = static_cast<double>(size) / (1024.0 * 1024.0);
  state.counters["file_MB"] = fileMb;
  state.counters["peak_over_window_MB"] = over;
  state.counters["peak_per_file_size"] = over / fileMb;
}

// A log whose one entry of code `state.range(0)` carries a text of
// `state.range(1)` MB that runs to the line's end (504: the terminal
// version; 508: the parameter list's name; 522: the list's state), opened
// through the main window's "Öffnen" in the empty window and drawn, then
// listed by the choice that holds the code, drawn once more, and its row
// clicked. Counters: the peak memory above the empty window per file size,
// and the times of the open (with the first drawing), of the list choice
// (with its drawing), of a repaint and of the click (with its drawing). Target: the peak under 1.2 times the file's
// size, every step well under a second.
void BM_HugeTextEntry(benchmark::State& state) {
  const int code = static_cast<int>(state.range(0));
  const size_t textBytes = static_cast<size_t>(state.range(1)) << 20;
  // The choice that lists the code: "Hinweismeldungen" or "Programmwechsel".
  const int choice = code == 508 ? 11 : 2;
  const QString path =
      QDir(g_dir->path()).filePath(QStringLiteral("huge-text-%1-%2.kvm").arg(code).arg(state.range(1)));
  if (!QFile::exists(path)) {
    // [30,2] and [32,2] pick the rules whose text runs to the line's end.
    const char* fields = code == 504 ? "" : code == 508 ? "01FF" : "0501";
    std::string data = std::string("997KVM-File - Do not Edit!   0") + std::string(82, '0') + "1\r\n";
    data += "10201.03.202408:00:0001000000\r\n";
    data += std::to_string(code) + "01.03.202408:00:0101000000" + fields + std::string(textBytes, 'T') + "^V4.2^\r\n";
    data += "25102.03.202409:10:1102045012\r\n";
    if (!WriteAll(path, data)) std::abort();
  }
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
  };
  ScriptedDialogs dialogs;
  ScriptedFileDialogs fileDialogs;
  double over = 0, openMs = 0, choiceMs = 0, repaintMs = 0, clickMs = 0;
  int64_t size = 0;
  for (auto _ : state) {
    QImage screen = StartEmptyWindow(dialogs, fileDialogs);
    dialogs.shown.clear();  // the first start's settings warning
    ResetPeak();
    const double before = StatusMb("VmRSS:");
    fileDialogs.answer(path);
    auto start = Clock::now();
    MainWin()->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();  // "Öffnen"
    MainWin()->render(&screen);
    openMs = ms(start);
    start = Clock::now();
    auto* box = MainWin()->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    box->setCurrentIndex(choice);
    emit box->activated(choice);
    MainWin()->render(&screen);
    choiceMs = ms(start);
    start = Clock::now();
    MainWin()->render(&screen);
    repaintMs = ms(start);
    // The user clicks the entry's event cell.
    auto* grid = MainWin()->findChild<QTableView*>(QStringLiteral("StringGrid1"));
    start = Clock::now();
    grid->selectionModel()->setCurrentIndex(grid->model()->index(0, 3),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    MainWin()->render(&screen);
    clickMs = ms(start);
    benchmark::DoNotOptimize(screen.constBits());
    over = StatusMb("VmHWM:") - before;
    size = Doc().FileSize();
    if (Doc().EntryLines().size() != 1 || !dialogs.shown.empty()) state.SkipWithError("not listed");
    StopProgram();
  }
  const double fileMb = static_cast<double>(size) / (1024.0 * 1024.0);
  state.counters["file_MB"] = fileMb;
  state.counters["peak_over_window_MB"] = over;
  state.counters["peak_per_file_size"] = over / fileMb;
  state.counters["open_ms"] = openMs;
  state.counters["choice_ms"] = choiceMs;
  state.counters["repaint_ms"] = repaintMs;
  state.counters["click_ms"] = clickMs;
}

// Every event code decoded once for a line of `state.range(0)` characters
// (the information fields all "7", a CPU-version trailer at the end): the
// decoders' work grows with the line, not with its square.
void BM_DecodeHugeLineEveryCode(benchmark::State& state) {
  const std::string tail = std::string(static_cast<size_t>(state.range(0)), '7') + "^V4.2^";
  decoding::EntryDecoder decoder;
  entrylist::RowTexts row;
  char head[32];
  for (auto _ : state) {
    for (int code = 0; code <= 999; ++code) {
      std::snprintf(head, sizeof head, "%03d01.03.202408:00:0001000000", code);
      const std::string line = head + tail;
      entrylist::DecodeRow(decoder, line, 1, true, row);
      benchmark::DoNotOptimize(row[8].data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}

void BM_Reverse(benchmark::State& state) {
  Loaded l;
  Open(LogFile(static_cast<int>(state.range(0))), l);
  for (auto _ : state) entrylist::ReverseLines(l.raw);
}

void BM_DecodeEveryRow(benchmark::State& state) {
  Loaded l;
  Open(LogFile(static_cast<int>(state.range(0))), l);
  LineList entries;
  entrylist::BuildEntryList(l.raw, static_cast<int64_t>(l.raw.size()), ProgramSettings{}, entries);
  EntryGridModel model(&entries);
  model.ShowLines(static_cast<int>(entries.size()), true, 0);
  for (auto _ : state) {
    // Every cell of every row, as a view scrolled over the whole list asks.
    for (int r = 0; r < model.rowCount(); ++r)
      for (int c = 0; c < EntryGridModel::kColumns; ++c) benchmark::DoNotOptimize(model.data(model.index(r, c)));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * model.rowCount());
}

// The grid fill's steps for every row (code, layout check, fields, the
// three decoders), without the view's text conversion.
void BM_DecodeRowsCore(benchmark::State& state) {
  Loaded l;
  Open(LogFile(static_cast<int>(state.range(0))), l);
  decoding::EntryDecoder decoder;
  entrylist::RowTexts row;
  for (auto _ : state) {
    for (size_t r = 1; r < l.raw.size(); ++r) {
      entrylist::DecodeRow(decoder, l.raw[r], static_cast<int>(r), true, row);
      benchmark::DoNotOptimize(row[8].data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(l.raw.size() - 1));
}

BENCHMARK(BM_Open)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAndFirstScreen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineCount)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenListShow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeLine)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeLinePeakMemory)->Arg(256 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeTextEntry)
    ->Args({504, 64})
    ->Args({504, 256})
    ->Args({508, 256})
    ->Args({522, 256})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeHugeLineEveryCode)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reverse)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEveryRow)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRowsCore)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir dir;
  g_dir = &dir;
  return RunWindowBenchmarks(argc, argv);
}
