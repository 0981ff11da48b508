#include "mail/core/smtpclient.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "tests/common/testutil.h"
#include "tests/mail/core/smtp_test_server.h"

namespace {

// One part of a MIME message: its headers (names in lower case) and its
// decoded content.
struct Part {
  std::map<std::string, std::string> headers;
  std::string content;
};
struct ParsedMail {
  std::map<std::string, std::string> headers;  // unfolded
  std::vector<std::string> headerNames;
  std::vector<Part> parts;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Headers up to the first empty line, continuation lines joined.
std::map<std::string, std::string> ParseHeaders(const std::string& text, size_t& pos,
                                                std::vector<std::string>* names = nullptr) {
  std::map<std::string, std::string> h;
  std::string last;
  while (pos < text.size()) {
    const size_t eol = text.find("\r\n", pos);
    const std::string line = text.substr(pos, eol - pos);
    pos = eol + 2;
    if (line.empty()) break;
    if (line[0] == ' ' || line[0] == '\t') {
      h[last] += line;
      continue;
    }
    const size_t colon = line.find(':');
    last = Lower(line.substr(0, colon));
    if (names) names->push_back(line.substr(0, colon));
    h[last] = line.substr(colon + 2);
  }
  return h;
}

ParsedMail ParseMime(const std::string& text) {
  ParsedMail m;
  size_t pos = 0;
  m.headers = ParseHeaders(text, pos, &m.headerNames);
  const std::string ct = m.headers["content-type"];
  const size_t b = ct.find("boundary=\"");
  EXPECT_NE(b, std::string::npos) << ct;
  const std::string boundary = "--" + ct.substr(b + 10, ct.find('"', b + 10) - b - 10);
  size_t at = text.find(boundary, pos);
  while (at != std::string::npos && text.compare(at + boundary.size(), 2, "--") != 0) {
    size_t p = at + boundary.size() + 2;
    Part part;
    part.headers = ParseHeaders(text, p);
    const size_t end = text.find("\r\n" + boundary, p);
    std::string raw = text.substr(p, end - p);
    EXPECT_EQ(part.headers["content-transfer-encoding"], "base64");
    part.content = QByteArray::fromBase64(QByteArray::fromStdString(raw)).toStdString();
    m.parts.push_back(part);
    at = end + 2;
  }
  return m;
}

// The text of RFC 2047 encoded words.
std::string DecodeWords(const std::string& s) {
  std::string out;
  size_t pos = 0;
  while ((pos = s.find("=?UTF-8?B?", pos)) != std::string::npos) {
    const size_t end = s.find("?=", pos + 10);
    out += QByteArray::fromBase64(QByteArray::fromStdString(s.substr(pos + 10, end - pos - 10))).toStdString();
    pos = end + 2;
  }
  return out;
}

class SmtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    attachment = QDir(dir.path()).filePath(QStringLiteral("Kreuzung Süd.kvm"));
    ASSERT_TRUE(testutil::WriteFile(attachment, fileBytes));
    message.SenderAddress = QStringLiteral("meier@example.org");
    message.SenderName = QStringLiteral("Jörg Meier");
    message.Recipients = {QStringLiteral("service@kaltoren.de")};
    message.BccRecipients = {QStringLiteral("archiv@kaltoren.de")};
    message.Subject = QStringLiteral("Überprüfung Ablaufchronistikdatei");
    message.BodyLines = {QStringLiteral("Sehr geehrte Damen und Herrn,"), QString(),
                         QStringLiteral("Firma: Müller & Co"), QStringLiteral(".")};
    message.AttachmentPath = attachment;
  }
  QTemporaryDir dir;
  QString attachment;
  // Windows-1252 bytes with CR LF, as a log file holds them.
  const std::string fileBytes = testutil::W("997KVM-File - Do not Edit!   0\r\n102 Straße\r\n") + std::string(300, 'x');
  SmtpMessage message;
};

TEST_F(SmtpTest, MimeMessageCarriesHeadersBodyAndAttachment) {
  const ParsedMail m = ParseMime(BuildMimeMessage(message));
  EXPECT_EQ(m.headers.at("to"), "service@kaltoren.de");
  EXPECT_EQ(DecodeWords(m.headers.at("subject")), "Überprüfung Ablaufchronistikdatei");
  EXPECT_EQ(DecodeWords(m.headers.at("from")), "Jörg Meier");
  EXPECT_NE(m.headers.at("from").find("<meier@example.org>"), std::string::npos);
  EXPECT_EQ(m.headers.count("bcc"), 0u) << "the blind copy must not be named";
  EXPECT_EQ(m.headers.count("date"), 1u);
  ASSERT_EQ(m.parts.size(), 2u);
  EXPECT_EQ(m.parts[0].headers.at("content-type"), "text/plain; charset=UTF-8");
  EXPECT_EQ(m.parts[0].content, "Sehr geehrte Damen und Herrn,\r\n\r\nFirma: Müller & Co\r\n.\r\n");
  EXPECT_EQ(m.parts[1].content, fileBytes);
  EXPECT_EQ(m.parts[1].headers.at("content-disposition"), "attachment; filename*=UTF-8''Kreuzung%20S%C3%BCd.kvm");
}

TEST_F(SmtpTest, PlainFileNameIsQuoted) {
  const QString plain = QDir(dir.path()).filePath(QStringLiteral("log1.kvm"));
  ASSERT_TRUE(testutil::WriteFile(plain, "x"));
  message.AttachmentPath = plain;
  const ParsedMail m = ParseMime(BuildMimeMessage(message));
  ASSERT_EQ(m.parts.size(), 2u);
  EXPECT_EQ(m.parts[1].headers.at("content-disposition"), "attachment; filename=\"log1.kvm\"");
  EXPECT_EQ(m.parts[1].content, "x");
}

TEST_F(SmtpTest, SenderFieldsCannotAddHeaderLines) {
  message.SenderName = QStringLiteral("Evil\r\nBcc: victim@example.org\r\nX-Injected: 1");
  const std::string mime = BuildMimeMessage(message);
  const ParsedMail m = ParseMime(mime);
  for (const std::string& name : m.headerNames) {
    EXPECT_NE(Lower(name), "bcc");
    EXPECT_NE(Lower(name), "x-injected");
  }
  EXPECT_EQ(DecodeWords(m.headers.at("from")), "Evil  Bcc: victim@example.org  X-Injected: 1");

  for (const char* bad : {"meier@example.org\r\nRCPT TO:<x@y>", "a b@c", "<x@y>", ""}) {
    message.SenderAddress = QString::fromUtf8(bad);
    EXPECT_THROW(BuildMimeMessage(message), ESmtpError) << bad;
  }
}

TEST_F(SmtpTest, MissingAttachmentRaises) {
  message.AttachmentPath = QDir(dir.path()).filePath(QStringLiteral("gone.kvm"));
  try {
    BuildMimeMessage(message);
    FAIL() << "no exception";
  } catch (const ESmtpError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file"))) << e.what();
  }
}

// The real client against the loopback server.
struct CurlCase {
  const char* name;
  bool authLogin;
  const char* password;  // as sent
  std::vector<std::string> refuseRcpt;
  bool delivered;
  const char* errorPart;  // part of the message text on failure
};

class CurlSmtpTest : public SmtpTest, public ::testing::WithParamInterface<CurlCase> {};

TEST_P(CurlSmtpTest, SendsThroughLoopbackServer) {
  const CurlCase& c = GetParam();
  smtptest::SmtpTestServer::Options o;
  o.user = "meier";
  o.password = testutil::W("Pässwort");
  o.refuseRcpt = c.refuseRcpt;
  smtptest::SmtpTestServer server(o);
  SmtpServer s;
  s.Host = QStringLiteral("127.0.0.1");
  s.Port = server.port();
  s.UserId = QStringLiteral("meier");
  s.Password = testutil::W(c.password);
  s.AuthLogin = c.authLogin;
  s.ConnectTimeoutMs = 5000;
  s.TotalTimeoutMs = 20000;
  CurlSmtpClient client;
  QString error;
  try {
    client.Send(s, message);
  } catch (const ESmtpError& e) {
    error = e.message();
  }
  // The server records a session when the client has gone.
  std::vector<smtptest::Session> sessions;
  for (int i = 0; i < 200 && (sessions = server.sessions()).empty(); ++i) testutil::Pump(10);
  ASSERT_EQ(sessions.size(), 1u);
  const smtptest::Session& got = sessions[0];
  EXPECT_EQ(got.authenticated, c.authLogin && std::string(c.password) == "Pässwort");
  if (c.authLogin) {
    EXPECT_EQ(got.authUser, "meier");
    EXPECT_EQ(got.authPassword, testutil::W(c.password)) << "password bytes as Windows-1252";
  } else {
    EXPECT_TRUE(got.authUser.empty());
  }
  if (c.delivered) {
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(got.mailFrom, "meier@example.org");
    EXPECT_EQ(got.rcptTo, (std::vector<std::string>{"service@kaltoren.de", "archiv@kaltoren.de"}));
    const ParsedMail m = ParseMime(got.data);
    ASSERT_EQ(m.parts.size(), 2u);
    EXPECT_EQ(m.parts[0].content, "Sehr geehrte Damen und Herrn,\r\n\r\nFirma: Müller & Co\r\n.\r\n");
    EXPECT_EQ(m.parts[1].content, fileBytes);
    EXPECT_EQ(m.headers.count("bcc"), 0u);
  } else {
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
    EXPECT_TRUE(got.data.empty()) << "nothing may be delivered";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurlSmtpTest,
    ::testing::Values(CurlCase{"Plain", false, "", {}, true, ""}, CurlCase{"AuthLogin", true, "Pässwort", {}, true, ""},
                      CurlCase{"LoginRefused", true, "falsch", {}, false, "535"},
                      CurlCase{"RecipientRefused", false, "", {"service@kaltoren.de"}, false, "550"},
                      CurlCase{"BlindCopyRefused", false, "", {"archiv@kaltoren.de"}, false, "550"}),
    [](const ::testing::TestParamInfo<CurlCase>& i) { return std::string(i.param.name); });

TEST_F(SmtpTest, UnreachableServerRaisesWithText) {
  SmtpServer s;
  s.Host = QStringLiteral("127.0.0.1");
  s.Port = smtptest::UnusedLoopbackPort();
  s.ConnectTimeoutMs = 5000;
  s.TotalTimeoutMs = 10000;
  CurlSmtpClient client;
  try {
    client.Send(s, message);
    FAIL() << "no exception";
  } catch (const ESmtpError& e) {
    EXPECT_FALSE(e.message().isEmpty());
    EXPECT_TRUE(e.message().contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << e.what();
  }
}

TEST_F(SmtpTest, InvalidServerNameRaisesBeforeConnecting) {
  SmtpServer s;
  s.Port = 25;
  for (const char* host : {"", "mail.example.org/evil", "a b"}) {
    s.Host = QString::fromUtf8(host);
    EXPECT_THROW(CurlSmtpClient().Send(s, message), ESmtpError) << host;
  }
}

}  // namespace
