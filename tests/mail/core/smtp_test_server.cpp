#include "tests/mail/core/smtp_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace smtptest {
namespace {
constexpr int kReadTimeoutMs = 5000;

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Unbase64(const std::string& s) {
  return QByteArray::fromBase64(QByteArray::fromStdString(s)).toStdString();
}

// What is between the angle brackets of "MAIL FROM:<x>" / "RCPT TO:<x>".
std::string Bracketed(const std::string& line) {
  const size_t open = line.find('<');
  const size_t close = line.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return std::string();
  return line.substr(open + 1, close - open - 1);
}

// Line reader over a socket with a bounded wait.
class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  ~Connection() { ::close(fd_); }
  // False on timeout, error or end of stream.
  bool ReadLine(std::string& line) {
    for (;;) {
      const size_t eol = buffer_.find("\r\n");
      if (eol != std::string::npos) {
        line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 2);
        return true;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kReadTimeoutMs) <= 0) return false;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  void Write(const std::string& text) {
    const std::string out = text + "\r\n";
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::send(fd_, out.data() + done, out.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

 private:
  int fd_;
  std::string buffer_;
};

int ListenLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen");
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}
}  // namespace

int UnusedLoopbackPort() {
  int port = 0;
  const int fd = ListenLoopback(port);
  ::close(fd);
  return port;
}

SmtpTestServer::SmtpTestServer(Options options) : options_(std::move(options)) {
  listenFd_ = ListenLoopback(port_);
  thread_ = std::thread([this] { Run(); });
}

SmtpTestServer::~SmtpTestServer() {
  stop_ = true;
  thread_.join();
  ::close(listenFd_);
}

std::vector<Session> SmtpTestServer::sessions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sessions_;
}

std::vector<std::string> SmtpTestServer::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void SmtpTestServer::Run() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd >= 0) Serve(fd);
  }
}

void SmtpTestServer::Serve(int fd) {
  Connection c(fd);
  Session s;
  const auto record = [this](const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(line);
  };
  c.Write("220 test.local ESMTP ready");
  std::string line;
  while (!stop_ && c.ReadLine(line)) {
    record(line);
    const std::string cmd = Upper(line.substr(0, line.find(' ')));
    if (cmd == "EHLO") {
      s.hello = line.size() > 5 ? line.substr(5) : std::string();
      if (options_.offerAuth) {
        c.Write("250-test.local");
        c.Write("250-AUTH LOGIN");
        c.Write("250 8BITMIME");
      } else {
        c.Write("250-test.local");
        c.Write("250 8BITMIME");
      }
    } else if (cmd == "HELO") {
      s.hello = line.size() > 5 ? line.substr(5) : std::string();
      c.Write("250 test.local");
    } else if (cmd == "AUTH") {
      const std::string rest = line.size() > 5 ? line.substr(5) : std::string();
      if (!options_.offerAuth || Upper(rest.substr(0, 5)) != "LOGIN") {
        c.Write("504 Unrecognized authentication type");
        continue;
      }
      std::string user;
      if (rest.size() > 6) {
        user = Unbase64(rest.substr(6));  // initial response
      } else {
        c.Write("334 VXNlcm5hbWU6");
        if (!c.ReadLine(line)) break;
        record(line);
        user = Unbase64(line);
      }
      c.Write("334 UGFzc3dvcmQ6");
      if (!c.ReadLine(line)) break;
      record(line);
      s.authUser = user;
      s.authPassword = Unbase64(line);
      s.authenticated = s.authUser == options_.user && s.authPassword == options_.password;
      c.Write(s.authenticated ? "235 Authentication successful" : "535 Authentication credentials invalid");
    } else if (cmd == "MAIL") {
      s.mailFrom = Bracketed(line);
      c.Write("250 OK");
    } else if (cmd == "RCPT") {
      const std::string to = Bracketed(line);
      if (std::find(options_.refuseRcpt.begin(), options_.refuseRcpt.end(), to) != options_.refuseRcpt.end()) {
        c.Write("550 No such user here");
      } else {
        s.rcptTo.push_back(to);
        c.Write("250 OK");
      }
    } else if (cmd == "DATA") {
      c.Write("354 End data with <CR><LF>.<CR><LF>");
      std::string data;
      bool complete = false;
      while (c.ReadLine(line)) {
        if (line == ".") {
          complete = true;
          break;
        }
        if (!line.empty() && line[0] == '.') line.erase(0, 1);
        data += line + "\r\n";
      }
      if (!complete) break;
      s.data = data;
      c.Write("250 OK queued");
    } else if (cmd == "RSET") {
      s.mailFrom.clear();
      s.rcptTo.clear();
      c.Write("250 OK");
    } else if (cmd == "NOOP") {
      c.Write("250 OK");
    } else if (cmd == "QUIT") {
      s.quit = true;
      c.Write("221 Bye");
      break;
    } else {
      c.Write("502 Command not implemented");
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  sessions_.push_back(s);
}

}  // namespace smtptest
