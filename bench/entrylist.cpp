// Opening, listing and showing large logs:
//  - open: read the file, split it into lines, take the header fields;
//  - build the entry list (newest first, nothing hidden);
//  - fill the grid model and draw the first screen of a view of the main
//    window's size;
//  - the three together, and the same through the main window's "Öffnen";
//  - reverse the list; decode every row once (rows per second).
// Logs of 100,000 and 1,000,000 entries: lines of 29 fixed characters plus
// information fields of mixed length, some with a CPU-version trailer.
// Targets on one core: open, list and first screen under 0.1 s for 100,000
// entries and under 1 s for 1,000,000; at least 1,000,000 rows decoded per
// second; peak memory under four times the file's size (counter maxrss_MB,
// best read from a run of one case: --benchmark_filter=OpenListShow/1000000).
#include "workbench/core/entrylist.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "platform/core/bytes.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialogs.h"
#include "platform/core/files.h"
#include "platform/core/settingsstore.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/logfile.h"
#include "workbench/ui/form1.h"
#include "workbench/ui/program.h"

namespace {

QTemporaryDir* g_dir = nullptr;

double MaxRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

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

struct Loaded {
  LineList raw;
  DeviceFields device;
  std::string logType;
  int64_t size = 0;
};

void Open(const QString& path, Loaded& out) {
  std::string data;
  if (!files::ReadAll(path, data, nullptr)) std::abort();
  out.size = static_cast<int64_t>(data.size());
  logfile::SplitLinesInto(data, out.raw);
  std::string().swap(data);
  logfile::ParseHeader(out.raw.at(0), out.device, out.logType);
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
  state.counters["maxrss_MB"] = MaxRssMb();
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

// Open, list and first screen, as one user waits for them.
void BM_OpenListShow(benchmark::State& state) {
  const QString path = LogFile(static_cast<int>(state.range(0)));
  int64_t size = 0;
  for (auto _ : state) {
    Loaded l;
    Open(path, l);
    size = l.size;
    LineList entries;
    entrylist::BuildEntryList(l.raw, static_cast<int64_t>(l.raw.size()), ProgramSettings{}, entries);
    EntryGridModel model(&entries);
    ShowFirstScreen(model, entries);
    View().setModel(nullptr);
  }
  SetFileCounters(state, size);
}

// Open, list and first screen once, with the peak memory it took above
// what the process had before: run alone to read it
// (--benchmark_filter=PeakMemory/1000000), as the peak of a process only
// grows.
void BM_PeakMemory(benchmark::State& state) {
  const QString path = LogFile(static_cast<int>(state.range(0)));
  const double before = MaxRssMb();
  int64_t size = 0;
  for (auto _ : state) {
    Loaded l;
    Open(path, l);
    size = l.size;
    LineList entries;
    entrylist::BuildEntryList(l.raw, static_cast<int64_t>(l.raw.size()), ProgramSettings{}, entries);
    EntryGridModel model(&entries);
    ShowFirstScreen(model, entries);
    View().setModel(nullptr);
  }
  const double fileMb = static_cast<double>(size) / (1024.0 * 1024.0);
  state.counters["file_MB"] = fileMb;
  state.counters["maxrss_MB"] = MaxRssMb();
  state.counters["peak_over_start_MB"] = MaxRssMb() - before;
  state.counters["peak_per_file_size"] = (MaxRssMb() - before) / fileMb;
}

// The same through the main window: "Öffnen" with the file chosen, then the
// window drawn once.
void BM_MainWindowOpen(benchmark::State& state) {
  const QString path = LogFile(static_cast<int>(state.range(0)));
  ScriptedDialogs dialogs;
  ScriptedFileDialogs fileDialogs;
  CreateWindows();
  Form1->resize(1021, 768);
  Form1->st.Settings.DefaultFilterIndex = 0;
  for (auto _ : state) {
    fileDialogs.answer(path);
    Form1->SpeedButton2Click();
    const QPixmap shot = Form1->grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  }
  if (Form1->st.Lines.RawLines.size() != static_cast<size_t>(state.range(0)) + 1) state.SkipWithError("not loaded");
  SetFileCounters(state, Form1->st.CurrentFileSize);
  DestroyWindows();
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
BENCHMARK(BM_OpenListShow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reverse)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEveryRow)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRowsCore)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir configDir;
  setenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit().constData(), 1);
  SettingsStore::setBaseDirectory(configDir.path());
  QApplication app(argc, argv);
  QTemporaryDir dir;
  g_dir = &dir;
  std::fprintf(stderr, "maxrss before any log: %.1f MB\n", MaxRssMb());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
