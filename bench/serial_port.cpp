// Serial port figures over a pseudo-terminal pair:
//  - one-byte reads as the log read-out makes them (read-out time-outs),
//    while the other end sends without pause; must move at least 100 kB/s,
//    ten times the 115200-baud line;
//  - the processor time an open, idle port uses (no busy polling): the
//    process's user and system time over an idle second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "serialport/core/serport.h"

namespace {

struct Pty {
  int master = -1;
  std::string name;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char path[128];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, path, sizeof path) != 0) {
      if (master >= 0) close(master);
      master = -1;
      return;
    }
    name = std::string(path).substr(5);  // below /dev
  }
  ~Pty() {
    if (master >= 0) close(master);
  }
};

void ReadOutSettings(TSerPort& port, const std::string& name) {
  port.SetPort(name);
  port.SetBaudRate(br115200);
  port.FlowControl().SetFlowControl(fcNone);
  port.Timeouts().SetReadInterval(1);
  port.Timeouts().SetReadTotalMultiplier(0);
  port.Timeouts().SetReadTotalConstant(200);
  port.Buffer().SetInputSize(153600 + 1024);
}

void BM_ReadOutOneByteReads(benchmark::State& state) {
  Pty pty;
  if (pty.master < 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  TSerPort port;
  ReadOutSettings(port, pty.name);
  port.Open();
  std::atomic<bool> stop{false};
  std::thread controller([&] {
    const std::string chunk(4096, 'L');
    while (!stop) {
      pollfd p{pty.master, POLLOUT, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      if (write(pty.master, chunk.data(), chunk.size()) < 0 && errno != EAGAIN) break;
    }
  });
  int64_t bytes = 0;
  char byte;
  for (auto _ : state) {
    bytes += port.Read(&byte, 1);
    benchmark::DoNotOptimize(byte);
  }
  stop = true;
  controller.join();
  state.SetBytesProcessed(bytes);
  state.counters["kB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1000.0, benchmark::Counter::kIsRate);
  port.Close();
}
BENCHMARK(BM_ReadOutOneByteReads)->UseRealTime()->MinTime(1.0);

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_IdleOpenPortCpu(benchmark::State& state) {
  Pty pty;
  if (pty.master < 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  auto idleSecond = [] {
    const double before = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return (CpuSeconds() - before) * 1000.0;
  };
  const double baselineMs = idleSecond();  // the process without an open port
  TSerPort port;
  ReadOutSettings(port, pty.name);
  port.Open();
  double cpuMs = 0;
  for (auto _ : state) cpuMs = idleSecond();
  state.counters["cpu_ms_per_idle_s"] = cpuMs;
  state.counters["cpu_ms_per_idle_s_no_port"] = baselineMs;
  port.Close();
}
BENCHMARK(BM_IdleOpenPortCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
