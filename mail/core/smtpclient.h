#pragma once
// The SMTP client of the mail hand-off: one message with a text body and one
// file attachment to a configured server, optionally with LOGIN
// authentication. Every failure (connection, login, refused sender or
// recipient, unreadable attachment, invalid server name or address) raises
// ESmtpError with a message text for the user.
//
// SmtpClient is the interface the main window calls; CurlSmtpClient is the
// real one over libcurl, tests put a recorder in its place.

#include <QString>
#include <QStringList>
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
  long ConnectTimeoutMs = 30000;
  long TotalTimeoutMs = 180000;  // the whole exchange
};

class SmtpClient {
 public:
  virtual ~SmtpClient() = default;
  // Connects, sends the message and disconnects; raises ESmtpError.
  virtual void Send(const SmtpServer& server, const SmtpMessage& message) = 0;
};

class CurlSmtpClient : public SmtpClient {
 public:
  void Send(const SmtpServer& server, const SmtpMessage& message) override;
};

// The MIME text of the message as it goes to the server after DATA (CR LF
// line ends, no dot-stuffing): multipart/mixed with the body as UTF-8 text
// and the attachment, both base64. Sender name, subject and file name are
// encoded words, so no field can add header lines. Raises ESmtpError for
// an unreadable attachment or an invalid sender address.
std::string BuildMimeMessage(const SmtpMessage& message);

// True for an address that can stand in an SMTP command and a header: not
// empty, no blank, no control character, none of "<>()[],;:\"\\".
bool IsPlainMailAddress(const QString& address);
