#pragma once
// A small SMTP server on 127.0.0.1 for the client tests: greeting, EHLO or
// HELO, AUTH LOGIN, MAIL FROM, RCPT TO, DATA, RSET, NOOP, QUIT. It records
// what it was told and can refuse the login or single recipients, fall
// silent after DATA, and offer STARTTLS with a certificate of its own. One
// connection at a time, every read bounded; it stops when destroyed.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace smtptest {

struct Session {
  std::string hello;                   // EHLO/HELO argument
  std::string authUser, authPassword;  // decoded
  bool authenticated = false;
  std::string mailFrom;  // inside the angle brackets
  std::vector<std::string> rcptTo;
  std::string data;  // the message, dot-stuffing removed, final CR LF kept
  bool quit = false;
  bool tlsHandshakeDone = false;  // after STARTTLS: the client accepted the certificate
  bool hungUpInStall = false;     // the client went while a reply was held back
  // How long the client was connected, and how long it stayed in a stall
  // before it hung up.
  std::chrono::milliseconds connected{0};
  std::chrono::milliseconds stalled{0};
};

// A fresh self-signed certificate for "127.0.0.1" and its key, both PEM.
struct TestCertificate {
  std::string certPem, keyPem;
};
TestCertificate SelfSignedCertificate();

class SmtpTestServer {
 public:
  struct Options {
    bool offerAuth = true;
    std::string user, password;           // the login that is accepted
    std::vector<std::string> refuseRcpt;  // answered with 550
    // DATA gets no answer until releaseStall() or until the client hangs up.
    bool stallAfterData = false;
    // The same for the final "." of the message (which is kept), and for
    // QUIT.
    bool stallAfterDot = false;
    bool stallAtQuit = false;
    // A stall ends by itself after this many seconds, as a hang-up.
    int stallLimitS = 30;
    // EHLO offers SIZE; MAIL FROM gets this reply instead of "250 OK".
    bool offerSize = false;
    std::string mailReply;
    // When set, EHLO offers STARTTLS and the handshake uses this certificate.
    TestCertificate tls;
    // When set, EHLO offers STARTTLS and STARTTLS gets this reply; the
    // session goes on unencrypted.
    std::string startTlsReply;
    // The reply to the final "." of the message.
    std::string dotReply = "250 OK queued";
    // A slow but steady line: every reply goes out one byte at a time with
    // this pause before each byte, and the message after DATA is taken in
    // pieces of readPieceBytes with the pause before each (the socket's
    // receive buffer is small then).
    int trickleGapMs = 0;
    size_t readPieceBytes = 1024;
    // After this many bytes of the message the server stops reading, until
    // releaseStall() (0: never).
    size_t stallInDataAfterBytes = 0;
  };
  explicit SmtpTestServer(Options options);
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  int port() const { return port_; }
  // Finished (closed) sessions so far.
  std::vector<Session> sessions() const;
  // Every command line received, in order, over all sessions.
  std::vector<std::string> commands() const;
  // A reply is being held back, or the message is not read.
  bool stalled() const { return stalled_; }
  void releaseStall() { release_ = true; }

 private:
  void Run();
  void Serve(int fd);
  Options options_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> stalled_{false};
  std::atomic<bool> release_{false};
  mutable std::mutex mutex_;
  std::vector<Session> sessions_;
  std::vector<std::string> commands_;
  std::thread thread_;
};

// A loopback port on which nobody listens (bound once, then closed).
int UnusedLoopbackPort();

}  // namespace smtptest
