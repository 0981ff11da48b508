#pragma once
// The SMTP client of the mail hand-off: one message with a text body and one
// file attachment to a configured server, optionally with LOGIN
// authentication. Every failure (a setting that cannot be used, connection,
// certificate, login, refused sender or recipient, unreadable attachment, a
// server that falls silent) raises ESmtpError with a German message text
// for the user.
//
// SmtpClient is the interface the main window calls; CurlSmtpClient is the
// real one over libcurl, tests put a recorder in its place.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>
#include <string>

class ESmtpError : public std::runtime_error {
 public:
  explicit ESmtpError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

struct SmtpMessage {
  QString SenderAddress;
  QString SenderName;
  QStringList Recipients;
  QStringList BccRecipients;  // receive the mail, but are named in no header
  QString Subject;
  QStringList BodyLines;
  QString AttachmentPath;  // one file; none when empty
};

struct SmtpServer {
  QString Host;
  int Port = 25;
  QString UserId;
  std::string Password;    // bytes as the server gets them
  bool AuthLogin = false;  // LOGIN authentication, else none
};

// How long the client waits. A mail over a slow line may take long; what
// ends it is silence: the server is given ConnectTimeoutMs to accept the
// connection, and then each step (the greeting, each reply, the message)
// StepTimeoutMs in which no byte moves either way. A server that answers
// or takes data slowly but steadily is waited for as long as that takes.
struct SmtpLimits {
  long ConnectTimeoutMs = 30000;  // to reach the server
  long StepTimeoutMs = 60000;     // the longest silence within a step
};

class SmtpClient {
 public:
  virtual ~SmtpClient() = default;
  // Connects, sends the message and disconnects; raises ESmtpError.
  virtual void Send(const SmtpServer& server, const SmtpMessage& message) = 0;
};

// Sends with libcurl. Certificates are verified: a server that offers
// STARTTLS (or port 465) must show one the system trusts, and a server that
// offers STARTTLS and then refuses it gets nothing more (no login in plain
// text, no message). Send may run on any thread; it touches no state
// outside the call.
class CurlSmtpClient : public SmtpClient {
 public:
  explicit CurlSmtpClient(SmtpLimits limits = {}) : limits_(limits) {}
  void Send(const SmtpServer& server, const SmtpMessage& message) override;
  const SmtpLimits& Limits() const { return limits_; }

 private:
  SmtpLimits limits_;
};

// The first value of server and message that cannot be sent, as a German
// sentence that names the setting and says what is wrong with it; empty
// when every value can go to the server. Checks the server name, the port,
// the sender, recipient and blind-copy addresses and, with LOGIN, the user
// id and the password.
QString SmtpSettingsProblem(const SmtpServer& server, const SmtpMessage& message);
// The password as typed, before it becomes Windows-1252 bytes: a NUL or a
// character that Windows-1252 lacks cannot be sent. Empty when it can.
QString SmtpPasswordProblem(const QString& password);

// What a failed exchange left behind: curl's result code and text, the
// last command the client sent and the server's reply to it.
struct SmtpFailure {
  int curlCode = 0;
  QString curlText;
  std::string lastCommand;       // e.g. "RCPT TO:<a@b.de>", "." for the message's end; no login data
  std::string lastReply;         // e.g. "550 No such user here"
  bool startTlsRefused = false;  // the server offered STARTTLS and refused it (lastReply)
};
// The German message for a failed exchange.
QString SmtpFailureMessage(const SmtpServer& server, const SmtpFailure& failure);

// The MIME text of the message as it goes to the server after DATA (CR LF
// line ends, no dot-stuffing): multipart/mixed with the body as UTF-8 text
// and the attachment, both base64. Sender name, subject and file name are
// encoded words, so no field can add header lines. The attachment is read
// block by block while the text is taken, so a large log is never held
// whole. Raises ESmtpError for an unreadable attachment (also one that
// changes its size while it is read) or an invalid sender address.
class MimeStream {
 public:
  explicit MimeStream(const SmtpMessage& message);
  ~MimeStream();
  MimeStream(const MimeStream&) = delete;
  MimeStream& operator=(const MimeStream&) = delete;
  // The length of the whole text in bytes.
  uint64_t Size() const { return size_; }
  // The next bytes, up to `size`; 0 at the end.
  size_t Read(char* buffer, size_t size);

 private:
  void ReadFileBlock(QByteArray& block);
  // The attachment's descriptor, closed also when the constructor raises.
  struct File {
    int fd = -1;
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();
  };
  QString path_;
  File file_;
  uint64_t fileSize_ = 0;
  uint64_t fileDone_ = 0;
  uint64_t size_ = 0;
  std::string pending_;  // taken next: the head, a block of the file, the tail
  size_t pendingPos_ = 0;
  std::string tail_;
  bool tailDone_ = false;
};
// The whole text at once (for a small message).
std::string BuildMimeMessage(const SmtpMessage& message);

// The message when memory runs out during a sending.
QString SmtpNoMemoryMessage();

// True for a plain address "local@domain" (plainaddress.h), the only form
// that goes into an SMTP command, a header or the hand-off to the mail
// program.
bool IsPlainMailAddress(const QString& address);
// Why the address is not plain, as a German phrase ("es fehlt das Zeichen
// \"@\""); empty for a plain address.
QString MailAddressProblem(const QString& address);
