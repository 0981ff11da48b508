// Sending a large log by SMTP to a loopback server that takes the message
// and throws it away.
//
// Target: a sending needs little more memory than the open log, however
// large the log is. The counter "peak_extra_MiB" is the growth of the
// process's peak resident memory during one sending of a 50 MiB log (the
// log itself is not held by this program); it should stay a few MiB, far
// below the log's size (a message built whole needed about four times the
// log). "MiB/s" is the rate of the log through the client.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "bench/bench_main.h"
#include "mail/core/smtpclient.h"

namespace {

// Peak and current resident memory of this process, in bytes.
long StatusKib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return 0;
}
// Lets the peak start again from the current size.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// An SMTP server on 127.0.0.1 that answers every command and throws the
// message away; its buffers stay small.
class SinkServer {
 public:
  SinkServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~SinkServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }

 private:
  static void Say(int c, const char* text) { (void)!::send(c, text, std::strlen(text), MSG_NOSIGNAL); }
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      Serve(c);
      ::close(c);
    }
  }
  void Serve(int c) {
    Say(c, "220 sink ESMTP\r\n");
    std::string buffer;
    bool inData = false;
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::recv(c, chunk, sizeof chunk, 0);
      if (n <= 0) return;
      buffer.append(chunk, static_cast<size_t>(n));
      for (size_t eol; (eol = buffer.find("\r\n")) != std::string::npos; buffer.erase(0, eol + 2)) {
        const std::string line = buffer.substr(0, eol);
        if (inData) {
          if (line == ".") {
            inData = false;
            Say(c, "250 OK\r\n");
          }
          continue;
        }
        const std::string verb = line.substr(0, 4);
        if (verb == "EHLO" || verb == "ehlo") {
          Say(c, "250-sink\r\n250 8BITMIME\r\n");
        } else if (verb == "DATA") {
          inData = true;
          Say(c, "354 go on\r\n");
        } else if (verb == "QUIT") {
          Say(c, "221 Bye\r\n");
          return;
        } else {
          Say(c, "250 OK\r\n");
        }
      }
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_SendLargeLogBySmtp(benchmark::State& state) {
  const size_t logBytes = static_cast<size_t>(state.range(0)) << 20;
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("Kreuzung.kvm"));
  {
    std::ofstream out(path.toStdString(), std::ios::binary);
    std::string block(1 << 20, 'x');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('0' + i % 64);
    for (size_t i = 0; i < logBytes >> 20; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  SinkServer sink;
  SmtpServer server;
  server.Host = QStringLiteral("127.0.0.1");
  server.Port = sink.port();
  SmtpMessage message;
  message.SenderAddress = QStringLiteral("meier@example.org");
  message.Recipients = {QStringLiteral("service@kaltoren.de")};
  message.Subject = QStringLiteral("Überprüfung Ablaufchronistikdatei");
  message.BodyLines = {QStringLiteral("Sehr geehrte Damen und Herrn,")};
  message.AttachmentPath = path;
  CurlSmtpClient client(SmtpLimits{5000, 30000});
  long peakExtraKib = 0;
  for (auto _ : state) {
    ResetPeak();
    const long before = StatusKib("VmRSS:");
    client.Send(server, message);
    peakExtraKib = std::max(peakExtraKib, StatusKib("VmHWM:") - before);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(logBytes));
  state.counters["peak_extra_MiB"] = static_cast<double>(peakExtraKib) / 1024.0;
}
BENCHMARK(BM_SendLargeLogBySmtp)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
