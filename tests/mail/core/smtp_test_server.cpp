/*
 * Implements a scripted SMTP server on loopback for tests. The constructor binds a free port and
 * starts a thread whose Run accepts one connection at a time and hands it to Serve. Serve answers
 * commands according to Options and records every received line in commands_. When the connection
 * ends, Serve appends a Session summary to sessions_, and both lists are copied out under mutex_.
 * The tests can hold replies back through stalls, which stay set in stalled_ until release_ or a
 * time bound ends them. Trickled writes, slow reads and a STARTTLS handshake probe come from the
 * same options.
 */
#include "tests/mail/core/smtp_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace smtptest {
namespace {
// Each poll in ReadLine waits at most this long; a silent client then ends the session.
constexpr int kReadTimeoutMs = 5000;

// Commands are matched case-insensitively; the unsigned char parameter keeps toupper defined for
// bytes above 127.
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
  explicit Connection(int fd, int gapMs = 0) : fd_(fd), gapMs_(gapMs) {}
  ~Connection() { ::close(fd_); }
  // False on timeout, error or end of stream.
  bool ReadLine(std::string& line) {
    for (;;) {
      // Lines already in the buffer are returned before polling again, so pipelined commands are
      // answered without waiting.
      const size_t eol = buffer_.find("\r\n");
      if (eol != std::string::npos) {
        line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 2);
        return true;
      }
      if (slowRead_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs_));
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kReadTimeoutMs) <= 0) return false;
      char chunk[4096];
      // In slow-read mode each recv takes at most slowRead_ bytes, after the pause above.
      const size_t want = slowRead_ > 0 ? std::min(slowRead_, sizeof chunk) : sizeof chunk;
      const ssize_t n = ::recv(fd_, chunk, want, 0);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
      // Counts every byte received here, including bytes beyond the last whole line; the DATA
      // branch measures against this.
      taken_ += static_cast<size_t>(n);
    }
  }
  // From now on, read at most `bytes` at a time, each after the pause
  // (0: at once, as much as there is).
  void SlowReads(size_t bytes) { slowRead_ = bytes; }
  // Bytes received so far.
  size_t Taken() const { return taken_; }
  int fd() const { return fd_; }
  // Bytes read ahead of the lines taken so far.
  bool HasBuffered() const { return !buffer_.empty(); }
  // Waits until the peer hangs up (true) or `released` is set (false);
  // gives up after a bound.
  bool WaitForHangUp(const std::atomic<bool>& released, int limitS) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitS);
    // Polls in 20 ms steps, and bytes that still arrive are buffered so a later ReadLine can
    // record them; recv returning 0 or less counts as a hang-up.
    while (!released && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return true;
        buffer_.append(chunk, static_cast<size_t>(n));
      }
    }
    // When the limit runs out without a release, this also returns true.
    return !released;
  }
  void Write(const std::string& text) {
    const std::string out = text + "\r\n";
    size_t done = 0;
    while (done < out.size()) {
      if (gapMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs_));
      // When a gap is set, each byte goes in its own send after the pause.
      const size_t piece = gapMs_ > 0 ? 1 : out.size() - done;
      // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE; the
      // write then stops silently.
      const ssize_t n = ::send(fd_, out.data() + done, piece, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

 private:
  int fd_;
  int gapMs_;
  size_t slowRead_ = 0;
  size_t taken_ = 0;
  std::string buffer_;
};

// Port 0 lets the kernel pick a free port, which getsockname reads back into `port`.
int ListenLoopback(int& port, int receiveBuffer = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Taken over by the accepted connections.
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  // The backlog of 4 is ample, since connections are served one at a time.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen");
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// Accepts a TLS handshake on the socket with the given certificate; true
// when the client went through with it.
bool AcceptTls(int fd, const TestCertificate& cert) {
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
  if (!ctx) return false;
  std::unique_ptr<BIO, decltype(&BIO_free)> certBio(BIO_new_mem_buf(cert.certPem.data(), int(cert.certPem.size())),
                                                    &BIO_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new_mem_buf(cert.keyPem.data(), int(cert.keyPem.size())),
                                                   &BIO_free);
  std::unique_ptr<X509, decltype(&X509_free)> x509(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr),
                                                   &X509_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
  if (!x509 || !key || SSL_CTX_use_certificate(ctx.get(), x509.get()) != 1 ||
      SSL_CTX_use_PrivateKey(ctx.get(), key.get()) != 1)
    return false;
  timeval tv{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ctx.get()), &SSL_free);
  SSL_set_fd(ssl.get(), fd);
  const bool ok = SSL_accept(ssl.get()) == 1;
  // A close notify is sent only after a successful handshake.
  if (ok) SSL_shutdown(ssl.get());
  return ok;
}
}  // namespace

// Makes a P-256 key and a certificate for CN 127.0.0.1. It is valid from one hour ago to one day
// ahead, and its issuer equals its subject. Version value 2 means X.509 v3. The pem helper writes
// into a memory BIO and copies its bytes out.
TestCertificate SelfSignedCertificate() {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> x509(X509_new(), &X509_free);
  if (!key || !x509) throw std::runtime_error("certificate");
  X509_set_version(x509.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x509.get()), 24 * 3600);
  X509_set_pubkey(x509.get(), key.get());
  X509_NAME* name = X509_get_subject_name(x509.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(x509.get(), name);
  if (X509_sign(x509.get(), key.get(), EVP_sha256()) == 0) throw std::runtime_error("certificate");
  const auto pem = [](auto write) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    write(bio.get());
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(n));
  };
  TestCertificate c;
  c.certPem = pem([&](BIO* b) { PEM_write_bio_X509(b, x509.get()); });
  c.keyPem = pem([&](BIO* b) { PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
  return c;
}

// The port is free when this returns, but nothing reserves it afterwards.
int UnusedLoopbackPort() {
  int port = 0;
  const int fd = ListenLoopback(port);
  ::close(fd);
  return port;
}

SmtpTestServer::SmtpTestServer(Options options) : options_(std::move(options)) {
  // When trickling, a fixed 16384-byte receive buffer is set on the listening socket and inherited
  // by the accepted connections.
  listenFd_ = ListenLoopback(port_, options_.trickleGapMs > 0 ? 16384 : 0);
  // Started last, because Run reads listenFd_ and the options.
  thread_ = std::thread([this] { Run(); });
}

SmtpTestServer::~SmtpTestServer() {
  // Run sees stop_ within one 50 ms poll, and Serve sees it between lines; join completes before
  // the listening socket is closed.
  stop_ = true;
  thread_.join();
  ::close(listenFd_);
}

// Copies under the lock because the server thread appends concurrently.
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
    // The short poll lets stop_ be rechecked even when no client connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd >= 0) Serve(fd);
  }
}

void SmtpTestServer::Serve(int fd) {
  const auto begin = std::chrono::steady_clock::now();
  Connection c(fd, options_.trickleGapMs);
  Session s;
  const auto record = [this](const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(line);
  };
  // Holds a reply back until the client hangs up (true; what it sent in
  // the meantime is recorded) or the test releases it (false).
  const auto stall = [&] {
    stalled_ = true;
    const auto from = std::chrono::steady_clock::now();
    const bool hungUp = c.WaitForHangUp(release_, options_.stallLimitS);
    s.stalled = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from);
    stalled_ = false;
    if (!hungUp) return false;
    s.hungUpInStall = true;
    // After a hang-up, lines the client sent during the hold are recorded as well.
    for (std::string rest; c.ReadLine(rest);) record(rest);
    return true;
  };
  c.Write("220 test.local ESMTP ready");
  std::string line;
  while (!stop_ && c.ReadLine(line)) {
    record(line);
    // The command is the first word uppercased, so "ehlo x" matches EHLO.
    const std::string cmd = Upper(line.substr(0, line.find(' ')));
    if (cmd == "EHLO") {
      // substr(5) skips the command and its following space.
      s.hello = line.size() > 5 ? line.substr(5) : std::string();
      c.Write("250-test.local");
      // STARTTLS is offered when either a certificate or a scripted STARTTLS reply is configured.
      if (!options_.tls.certPem.empty() || !options_.startTlsReply.empty()) c.Write("250-STARTTLS");
      if (options_.offerAuth) c.Write("250-AUTH LOGIN");
      if (options_.offerSize) c.Write("250-SIZE 1000");
      c.Write("250 8BITMIME");
    } else if (cmd == "STARTTLS" && !options_.tls.certPem.empty()) {
      c.Write("220 Ready to start TLS");
      // The tests only need to know whether the client takes the
      // certificate; the session ends after the handshake.
      s.tlsHandshakeDone = !c.HasBuffered() && AcceptTls(c.fd(), options_.tls);
      break;
    } else if (cmd == "STARTTLS" && !options_.startTlsReply.empty()) {
      c.Write(options_.startTlsReply);
    } else if (cmd == "HELO") {
      s.hello = line.size() > 5 ? line.substr(5) : std::string();
      c.Write("250 test.local");
    } else if (cmd == "AUTH") {
      const std::string rest = line.size() > 5 ? line.substr(5) : std::string();
      // Only LOGIN is accepted, and only when offerAuth is set.
      if (!options_.offerAuth || Upper(rest.substr(0, 5)) != "LOGIN") {
        c.Write("504 Unrecognized authentication type");
        continue;
      }
      std::string user;
      // More than six characters means an initial response follows "LOGIN ".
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
      // Authenticated only when both the user and the password match the options.
      s.authenticated = s.authUser == options_.user && s.authPassword == options_.password;
      c.Write(s.authenticated ? "235 Authentication successful" : "535 Authentication credentials invalid");
    } else if (cmd == "MAIL") {
      s.mailFrom = Bracketed(line);
      c.Write(options_.mailReply.empty() ? "250 OK" : options_.mailReply);
    } else if (cmd == "RCPT") {
      const std::string to = Bracketed(line);
      // Refused recipients get 550 and are not added to rcptTo.
      if (std::find(options_.refuseRcpt.begin(), options_.refuseRcpt.end(), to) != options_.refuseRcpt.end()) {
        c.Write("550 No such user here");
      } else {
        s.rcptTo.push_back(to);
        c.Write("250 OK");
      }
    } else if (cmd == "DATA") {
      // The hold comes before the 354 reply; a hang-up during it ends the session.
      if (options_.stallAfterData) {
        stalled_ = true;
        const bool hungUp = c.WaitForHangUp(release_, options_.stallLimitS);
        stalled_ = false;
        s.hungUpInStall = hungUp;
        if (hungUp) break;
      }
      c.Write("354 End data with <CR><LF>.<CR><LF>");
      // Slow reads apply only in trickle mode and only to the message data.
      if (options_.trickleGapMs > 0) c.SlowReads(options_.readPieceBytes);
      const size_t dataStart = c.Taken();
      std::string data;
      bool complete = false;
      bool stalledInData = false;
      while (c.ReadLine(line)) {
        // Counts bytes received since the 354 reply, not bytes of whole lines, so the hold can
        // begin with part of a line unread.
        if (options_.stallInDataAfterBytes > 0 && c.Taken() - dataStart >= options_.stallInDataAfterBytes) {
          stalledInData = true;
          break;
        }
        if (line == ".") {
          complete = true;
          break;
        }
        // Removes the leading dot that the client adds to lines starting with '.', so ".." becomes
        // ".".
        if (!line.empty() && line[0] == '.') line.erase(0, 1);
        data += line + "\r\n";
      }
      c.SlowReads(0);
      if (stalledInData) {
        // Reads nothing more, so the client's data stay where they are,
        // until the test releases the stall.
        stalled_ = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options_.stallLimitS);
        while (!release_ && std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stalled_ = false;
        break;
      }
      // A connection that ends before "." keeps no data in the session.
      if (!complete) break;
      s.data = data;
      // After a hang-up during the hold no reply is sent; after a release dotReply follows.
      if (options_.stallAfterDot && stall()) break;
      c.Write(options_.dotReply);
    } else if (cmd == "RSET") {
      // Clears only the envelope; authentication and data stay as they were.
      s.mailFrom.clear();
      s.rcptTo.clear();
      c.Write("250 OK");
    } else if (cmd == "NOOP") {
      c.Write("250 OK");
    } else if (cmd == "QUIT") {
      s.quit = true;
      // The stall comes before "221", so a client that hangs up during it never sees the reply.
      if (options_.stallAtQuit && stall()) break;
      c.Write("221 Bye");
      break;
    } else {
      c.Write("502 Command not implemented");
    }
  }
  // The session is published only when the connection ends, so sessions() shows it only after
  // that.
  s.connected = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
  std::lock_guard<std::mutex> lock(mutex_);
  sessions_.push_back(s);
}

}  // namespace smtptest
