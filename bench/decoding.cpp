// The three decoders of a grid row (event name, "Information (1)" and
// "Information (2)") over entries of every code that has an information
// rule, with selector values that the rules test. Target on one core: at
// least 1,000,000 rows per second (counter rows_per_s).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "decoding/decoder.h"

namespace {

std::vector<std::string> MakeLines(size_t count) {
  std::mt19937 rng(42);
  const char* const values[] = {"00", "01", "02", "03", "04", "05", "TW", "0A", "FF", "99", "12", "14"};
  std::vector<int> codes;
  for (int c = 1; c <= 120; ++c) codes.push_back(c);
  for (int c = 151; c <= 312; ++c) codes.push_back(c);
  for (int c = 449; c <= 522; ++c) codes.push_back(c);
  codes.push_back(999);
  std::vector<std::string> lines;
  lines.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const int code = codes[rng() % codes.size()];
    std::string line = std::to_string(1000 + code).substr(1) + "12.03.202410:20:3001000000";
    while (line.size() < 80) line += values[rng() % std::size(values)];
    line.replace(33, 10, "Fahrbahn 1");
    line.resize(60 + rng() % 20);
    if (rng() % 2) line += "^V4.2^";
    lines.push_back(std::move(line));
  }
  return lines;
}

void BM_DecodeRows(benchmark::State& state) {
  const std::vector<std::string> lines = MakeLines(static_cast<size_t>(state.range(0)));
  decoding::EntryDecoder d;
  for (const std::string& l : lines) d.DecodeRow(l, decoding::EventCodeOf(l));  // the tables are built here
  for (auto _ : state) {
    for (const std::string& l : lines) {
      d.DecodeRow(l, decoding::EventCodeOf(l));
      benchmark::DoNotOptimize(d.InfoText2.data());
    }
  }
  state.counters["rows_per_s"] = benchmark::Counter(
      static_cast<double>(lines.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_DecodeRows)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
