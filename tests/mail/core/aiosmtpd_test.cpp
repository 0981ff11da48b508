// The SMTP client against a real SMTP server: aiosmtpd (Debian package
// python3-aiosmtpd), run by tests/mail/core/aiosmtpd_server.py.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "mail/core/smtpclient.h"
#include "tests/common/testutil.h"

namespace {

// SetUp probes this interpreter; QProcess::execute returns a value other than 0 when it cannot
// start, so the test is skipped then too.
const QString kPython = QStringLiteral("/usr/bin/python3");

// The server in one of its modes, for as long as it lives.
class Aiosmtpd {
 public:
  // The first line of output is read, with up to 30 s of silence allowed; only a line starting
  // with "port " sets the port, otherwise it stays 0 and ASSERT_GT in the test fails.
  Aiosmtpd(const char* mode, const QString& record) {
    process_.start(kPython, {QStringLiteral(AC_SOURCE_DIR "/tests/mail/core/aiosmtpd_server.py"),
                             QString::fromLatin1(mode), record});
    QByteArray out;
    while (!out.contains('\n') && process_.waitForReadyRead(30000)) out += process_.readAllStandardOutput();
    if (out.startsWith("port ")) port_ = out.mid(5).trimmed().toInt();
  }
  ~Aiosmtpd() {
    // Closing the server's input comes first; only a server still running after 30 s is killed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(30000)) process_.kill();
    process_.waitForFinished(30000);
  }
  Aiosmtpd(const Aiosmtpd&) = delete;
  Aiosmtpd& operator=(const Aiosmtpd&) = delete;
  int port() const { return port_; }

 private:
  QProcess process_;
  int port_ = 0;
};

// Each non-empty line of the record file is one JSON object; a missing file gives an empty list,
// which the test reads as neither a login nor a message.
std::vector<QJsonObject> Records(const QString& path) {
  std::vector<QJsonObject> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (!line.isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
  return out;
}

class AiosmtpdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QProcess::execute(kPython, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0)
      GTEST_SKIP() << "aiosmtpd is not installed (package python3-aiosmtpd)";
    ASSERT_TRUE(dir.isValid());
    record = QDir(dir.path()).filePath(QStringLiteral("record"));
    message.SenderAddress = QStringLiteral("meier@example.org");
    message.SenderName = QStringLiteral("Jörg Meier");
    message.Recipients = {QStringLiteral("service@kaltoren.de")};
    message.Subject = QStringLiteral("Überprüfung Ablaufchronistikdatei");
    message.BodyLines = {QStringLiteral("Sehr geehrte Damen und Herrn,")};
    message.AttachmentPath = QDir(dir.path()).filePath(QStringLiteral("Kreuzung.kvm"));
    // The 20000-byte attachment is why the test expects more than 20000 received bytes.
    ASSERT_TRUE(testutil::WriteFile(message.AttachmentPath, std::string(20000, 'k')));
  }
  QTemporaryDir dir;
  QString record;
  SmtpMessage message;
};

// Delivery with the login, a refusal of the message after its end (too
// large, or for now), and a refused STARTTLS, after which neither the
// password nor the message goes.
TEST_F(AiosmtpdTest, DeliversAndNamesRefusals) {
  struct Case {
    const char* mode;
    std::string error;  // empty: delivered
    bool loggedIn;
    bool messageTaken;
  };
  // Each expected error ends with "\r" and the server's reply.
  const Case cases[] = {
      {"accept", "", true, true},
      {"refuse552",
       "Die Nachricht ist für den SMTP-Server \"127.0.0.1\" zu groß; er hat sie nicht angenommen.\r"
       "Antwort des Servers: 552 5.3.4 Message size exceeds fixed maximum message size",
       true, true},
      {"refuse451",
       "Der SMTP-Server \"127.0.0.1\" hat die Nachricht vorübergehend abgelehnt; bitte später erneut senden.\r"
       "Antwort des Servers: 451 4.3.0 Mail server temporarily rejected message",
       true, true},
      {"tls454",
       "Der SMTP-Server \"127.0.0.1\" bietet eine verschlüsselte Verbindung an, hat sie aber abgelehnt; "
       "unverschlüsselt werden weder Passwort noch Nachricht gesendet.\r"
       "Antwort des Servers: 454 4.7.0 TLS not available due to temporary reason",
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each case reads only the records of its own server.
    QFile::remove(record);
    std::vector<QJsonObject> records;
    {
      // The server lives only in this block, so it has ended before the record file is read.
      Aiosmtpd server(c.mode, record);
      ASSERT_GT(server.port(), 0);
      SmtpServer s;
      s.Host = QStringLiteral("127.0.0.1");
      s.Port = server.port();
      s.AuthLogin = true;
      s.UserId = QStringLiteral("meier");
      s.Password = "geheim";
      QString error;
      try {
        // An empty error string means the client threw nothing and the message was delivered.
        CurlSmtpClient(SmtpLimits{5000, 20000}).Send(s, message);
      } catch (const ESmtpError& e) {
        error = e.message();
      }
      EXPECT_EQ(error.toStdString(), c.error);
    }
    records = Records(record);
    bool loggedIn = false, taken = false;
    for (const QJsonObject& r : records) {
      // A record with a password marks a login, one with bytes a message the server took.
      if (r.contains(QStringLiteral("password"))) {
        loggedIn = true;
        EXPECT_EQ(r.value(QStringLiteral("password")).toString(), QStringLiteral("geheim"));
      }
      if (r.contains(QStringLiteral("bytes"))) {
        taken = true;
        EXPECT_EQ(r.value(QStringLiteral("from")).toString(), QStringLiteral("meier@example.org"));
        EXPECT_GT(r.value(QStringLiteral("bytes")).toInt(), 20000);
      }
    }
    // In the tls454 case neither a login nor a message may appear, because the client stops after
    // the refused STARTTLS.
    EXPECT_EQ(loggedIn, c.loggedIn);
    EXPECT_EQ(taken, c.messageTaken);
  }
}

}  // namespace
