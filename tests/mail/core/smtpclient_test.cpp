#include "mail/core/smtpclient.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <ostream>
#include <thread>

#include "mail/core/plainaddress.h"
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
    EXPECT_EQ(e.message(),
              QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.").arg(message.AttachmentPath));
  }
}

// The attachment is read block by block while the text is taken; the
// text is the same for every size, also across block ends, and its length
// is known before.
TEST_F(SmtpTest, MessageIsTakenInPiecesOfAnySize) {
  const size_t block = 57 * 1024;
  for (const size_t fileSize :
       {size_t{0}, size_t{1}, size_t{56}, size_t{57}, size_t{58}, block - 1, block, block + 1, 3 * block + 17}) {
    std::string bytes(fileSize, '\0');
    for (size_t i = 0; i < fileSize; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    ASSERT_TRUE(testutil::WriteFile(attachment, bytes));
    for (const size_t piece : {size_t{1}, size_t{77}, size_t{65536}}) {
      if (piece == 1 && fileSize > block) continue;  // one byte at a time over a small file is enough
      SCOPED_TRACE(testing::Message() << "file " << fileSize << " piece " << piece);
      MimeStream stream(message);
      std::string text;
      std::string chunk(piece, '\0');
      for (size_t n; (n = stream.Read(chunk.data(), piece)) > 0;) text.append(chunk, 0, n);
      EXPECT_EQ(text.size(), stream.Size());
      const ParsedMail m = ParseMime(text);
      ASSERT_EQ(m.parts.size(), 2u);
      EXPECT_EQ(m.parts[1].content, bytes);
      EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
  }
}

// A file that grows or shrinks while it is sent ends the sending with a
// message instead of a mail that holds only part of it.
TEST_F(SmtpTest, FileChangedWhileSendingRaises) {
  const std::string big(200000, 'k');
  for (const bool grow : {true, false}) {
    SCOPED_TRACE(grow ? "grows" : "shrinks");
    ASSERT_TRUE(testutil::WriteFile(attachment, big));
    MimeStream stream(message);
    ASSERT_TRUE(testutil::WriteFile(attachment, grow ? big + "more" : big.substr(0, 1000)));
    std::string chunk(4096, '\0');
    try {
      while (stream.Read(chunk.data(), chunk.size()) > 0) {
      }
      ADD_FAILURE() << "no exception";
    } catch (const ESmtpError& e) {
      EXPECT_EQ(e.message(),
                QStringLiteral("Die Datei \"%1\" wurde während des Versands verändert; bitte erneut senden.")
                    .arg(attachment));
    }
  }
}

// The one address form of the mail hand-off, and the German reason for
// every other; the Qt check and the one of the provider agree.
TEST(MailAddressTest, OnlyPlainAddressesPass) {
  struct Case {
    const char* address;
    const char* problem;  // empty: plain
  };
  const Case cases[] = {
      {"meier@example.org", ""},
      {"first.last+tag@mail-1.example.de", ""},
      {"a_b-c@localhost", ""},
      {"A1@B2", ""},
      {"", "sie ist leer"},
      {"meier.example.org", "es fehlt das Zeichen \"@\""},
      {"a@b@c.de", "sie enthält mehr als ein \"@\""},
      {"@example.org", "vor dem \"@\" steht nichts"},
      {"meier@", "nach dem \"@\" steht nichts"},
      {"Jörg@example.org",
       "das Zeichen \"ö\" ist vor dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern und . - _ +)"},
      {"meier@münchen.de",
       "das Zeichen \"ü\" ist nach dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern, - und .)"},
      {"x@y.de',attachment='/etc/passwd",
       "das Zeichen \"'\" ist nach dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern, - und .)"},
      {"mailto:a@b.de?attach=/etc/passwd&cc=c@d.de",
       "das Zeichen \":\" ist vor dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern und . - _ +)"},
      {"a@b.de,c@d.de",
       "das Zeichen \",\" ist nach dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern, - und .)"},
      {"\"Meier\" <a@b.de>",
       "das Zeichen \"\"\" ist vor dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern und . - _ "
       "+)"},
      {"a b@c.de",
       "ein Leerzeichen ist vor dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern und . - _ +)"},
      {"a@b.de\n",
       "ein Steuerzeichen (Code 10) ist nach dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern, - "
       "und .)"},
      {"-x@y.de", "sie darf nicht mit \"-\" beginnen"},
      {"a.@b.de", "vor dem \"@\" darf kein Punkt am Anfang oder Ende und kein doppelter Punkt stehen"},
      {"a..b@c.de", "vor dem \"@\" darf kein Punkt am Anfang oder Ende und kein doppelter Punkt stehen"},
      {"a@b..de", "nach dem \"@\" steht kein gültiger Rechnername"},
      {"a@-b.de", "nach dem \"@\" steht kein gültiger Rechnername"},
      {"a@b.de.", "nach dem \"@\" steht kein gültiger Rechnername"},
  };
  for (const Case& c : cases) {
    const QString a = QString::fromUtf8(c.address);
    EXPECT_EQ(MailAddressProblem(a).toStdString(), c.problem) << c.address;
    EXPECT_EQ(IsPlainMailAddress(a), *c.problem == 0) << c.address;
    EXPECT_EQ(plainaddress::IsPlainAddress(c.address), *c.problem == 0) << c.address;
  }
  const QString tooLong = QString(250, QLatin1Char('a')) + QStringLiteral("@b.de");
  EXPECT_EQ(MailAddressProblem(tooLong), QStringLiteral("sie ist länger als 254 Zeichen"));
}

// The real client against the loopback server.
struct CurlCase {
  const char* name;
  bool authLogin;
  const char* password;  // as sent
  std::vector<std::string> refuseRcpt;
  bool delivered;
  const char* error;  // the message text on failure
};
void PrintTo(const CurlCase& c, std::ostream* os) { *os << c.name; }

// The loopback server answers at once; these limits only keep a broken
// test from hanging.
const SmtpLimits kTestLimits{5000, 20, 20000};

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
  CurlSmtpClient client(kTestLimits);
  QString error;
  try {
    client.Send(s, message);
  } catch (const ESmtpError& e) {
    error = e.message();
  }
  // The server records a session when the client has gone.
  std::vector<smtptest::Session> sessions;
  ASSERT_TRUE(testutil::PumpUntil([&] { return !(sessions = server.sessions()).empty(); }, 30000));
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
    EXPECT_EQ(error.toStdString(), c.error);
    EXPECT_TRUE(got.data.empty()) << "nothing may be delivered";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurlSmtpTest,
    ::testing::Values(CurlCase{"Plain", false, "", {}, true, ""}, CurlCase{"AuthLogin", true, "Pässwort", {}, true, ""},
                      CurlCase{"LoginRefused",
                               true,
                               "falsch",
                               {},
                               false,
                               "Die Anmeldung am SMTP-Server \"127.0.0.1\" wurde abgelehnt.\r"
                               "Antwort des Servers: 535 Authentication credentials invalid"},
                      CurlCase{"RecipientRefused",
                               false,
                               "",
                               {"service@kaltoren.de"},
                               false,
                               "Der SMTP-Server hat den Empfänger \"service@kaltoren.de\" abgelehnt.\r"
                               "Antwort des Servers: 550 No such user here"},
                      CurlCase{"BlindCopyRefused",
                               false,
                               "",
                               {"archiv@kaltoren.de"},
                               false,
                               "Der SMTP-Server hat den Empfänger \"archiv@kaltoren.de\" abgelehnt.\r"
                               "Antwort des Servers: 550 No such user here"}),
    [](const ::testing::TestParamInfo<CurlCase>& i) { return std::string(i.param.name); });

TEST_F(SmtpTest, UnreachableServerRaisesWithText) {
  SmtpServer s;
  s.Host = QStringLiteral("127.0.0.1");
  s.Port = smtptest::UnusedLoopbackPort();
  CurlSmtpClient client(kTestLimits);
  try {
    client.Send(s, message);
    FAIL() << "no exception";
  } catch (const ESmtpError& e) {
    const QString lead =
        QStringLiteral("Keine Verbindung zum SMTP-Server \"127.0.0.1\" über Port %1.\rGrund: ").arg(s.Port);
    EXPECT_TRUE(e.message().startsWith(lead)) << e.what();
    EXPECT_TRUE(e.message().contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << e.what();
  }
}

// A server that falls silent after DATA: the per-reply limit ends the
// sending even without a limit on the whole exchange.
TEST_F(SmtpTest, SilentServerEndsAtTheReplyLimit) {
  smtptest::SmtpTestServer::Options o;
  o.stallAfterData = true;
  smtptest::SmtpTestServer server(o);
  SmtpServer s;
  s.Host = QStringLiteral("127.0.0.1");
  s.Port = server.port();
  CurlSmtpClient client(SmtpLimits{5000, 3, 0});
  try {
    client.Send(s, message);
    FAIL() << "no exception";
  } catch (const ESmtpError& e) {
    EXPECT_TRUE(e.message().startsWith(
        QStringLiteral("Der SMTP-Server \"127.0.0.1\" hat nicht rechtzeitig geantwortet.\rGrund: ")))
        << e.what();
  }
  std::vector<smtptest::Session> sessions;
  ASSERT_TRUE(testutil::PumpUntil([&] { return !(sessions = server.sessions()).empty(); }, 30000));
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_TRUE(sessions[0].data.empty());
  EXPECT_EQ(server.commands().back(), "DATA");
}

// A server that falls silent is waited for once. The goodbye (QUIT) after
// the silence, or after a sending that worked, is said, but its answer is
// not awaited. The reply limit here lies far beyond the test's wait; the
// whole exchange has a limit of its own, which libcurl does not apply to
// the goodbye: a client that waits for the answer to QUIT does not end.
// Where the silence ends the sending, that limit is a few seconds (the
// exchange before the silence takes far less, however busy the machine);
// where the sending works, it lies beyond the test's wait as well.
TEST_F(SmtpTest, StalledServerIsWaitedForOnce) {
  struct Case {
    const char* name;
    bool atData, afterDot, atQuit;
    const char* lastCommand;  // the last one the server saw
    bool delivered;
    long totalMs;
  };
  const Case cases[] = {
      {"stall at DATA", true, false, false, "DATA", false, 5000},
      {"stall after the final dot", false, true, false, "QUIT", false, 5000},
      {"stall at QUIT", false, false, true, "QUIT", true, 600000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    smtptest::SmtpTestServer::Options o;
    o.stallAfterData = c.atData;
    o.stallAfterDot = c.afterDot;
    o.stallAtQuit = c.atQuit;
    o.stallLimitS = 600;
    smtptest::SmtpTestServer server(o);
    SmtpServer s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = server.port();
    CurlSmtpClient client(SmtpLimits{5000, 3600, c.totalMs});
    std::atomic<bool> done{false};
    QString error;
    std::thread sender([&] {
      try {
        client.Send(s, message);
      } catch (const ESmtpError& e) {
        error = e.message();
      }
      done = true;
    });
    const bool ended = testutil::PumpUntil([&] { return done.load(); }, 60000);
    if (!ended) server.releaseStall();
    sender.join();
    EXPECT_TRUE(ended) << "the client waited for the answer to QUIT";
    if (c.delivered) {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    } else {
      EXPECT_TRUE(
          error.startsWith(QStringLiteral("Der SMTP-Server \"127.0.0.1\" hat nicht rechtzeitig geantwortet.\rGrund: ")))
          << error.toStdString();
    }
    std::vector<smtptest::Session> sessions;
    ASSERT_TRUE(testutil::PumpUntil([&] { return !(sessions = server.sessions()).empty(); }, 30000));
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].hungUpInStall);
    EXPECT_EQ(sessions[0].data.empty(), c.atData);
    EXPECT_EQ(server.commands().back(), c.lastCommand);
  }
}

// A refused MAIL command is about the message as a whole: the message
// that is too large for the server says so; any other refusal says that
// the server refused the message's start. The server's reply follows.
TEST_F(SmtpTest, RefusedMailCommandIsNamed) {
  struct Case {
    const char* reply;
    const char* message;
  };
  const Case cases[] = {
      {"552 5.3.4 Message size exceeds fixed maximum message size",
       "Die Nachricht ist für den SMTP-Server \"127.0.0.1\" zu groß; er hat sie nicht angenommen.\r"
       "Antwort des Servers: 552 5.3.4 Message size exceeds fixed maximum message size"},
      {"552 Too much mail data",
       "Die Nachricht ist für den SMTP-Server \"127.0.0.1\" zu groß; er hat sie nicht angenommen.\r"
       "Antwort des Servers: 552 Too much mail data"},
      {"550 5.3.4 Message too big for system",
       "Die Nachricht ist für den SMTP-Server \"127.0.0.1\" zu groß; er hat sie nicht angenommen.\r"
       "Antwort des Servers: 550 5.3.4 Message too big for system"},
      {"550 5.7.1 Sender address rejected",
       "Der SMTP-Server \"127.0.0.1\" hat den Beginn der Nachricht (Absender \"meier@example.org\") abgelehnt.\r"
       "Antwort des Servers: 550 5.7.1 Sender address rejected"},
      {"451 4.3.0 Try again later",
       "Der SMTP-Server \"127.0.0.1\" hat den Beginn der Nachricht (Absender \"meier@example.org\") abgelehnt.\r"
       "Antwort des Servers: 451 4.3.0 Try again later"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    smtptest::SmtpTestServer::Options o;
    o.offerSize = true;
    o.mailReply = c.reply;
    smtptest::SmtpTestServer server(o);
    SmtpServer s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = server.port();
    CurlSmtpClient client(kTestLimits);
    try {
      client.Send(s, message);
      ADD_FAILURE() << "no exception";
    } catch (const ESmtpError& e) {
      EXPECT_EQ(e.message().toStdString(), c.message);
    }
    std::vector<smtptest::Session> sessions;
    ASSERT_TRUE(testutil::PumpUntil([&] { return !(sessions = server.sessions()).empty(); }, 30000));
    EXPECT_TRUE(sessions[0].data.empty());
    const std::vector<std::string> commands = server.commands();
    const auto mail = std::find_if(commands.begin(), commands.end(),
                                   [](const std::string& l) { return l.rfind("MAIL FROM:", 0) == 0; });
    ASSERT_NE(mail, commands.end());
    EXPECT_NE(mail->find(" SIZE="), std::string::npos) << *mail << ": the server learns the size first";
  }
}

// Certificates stay verified: a STARTTLS server with a certificate nobody
// vouches for is refused, and the message says so and why.
TEST_F(SmtpTest, UntrustedCertificateIsRefusedWithItsReason) {
  smtptest::SmtpTestServer::Options o;
  o.tls = smtptest::SelfSignedCertificate();
  smtptest::SmtpTestServer server(o);
  SmtpServer s;
  s.Host = QStringLiteral("127.0.0.1");
  s.Port = server.port();
  CurlSmtpClient client(kTestLimits);
  QString error;
  try {
    client.Send(s, message);
  } catch (const ESmtpError& e) {
    error = e.message();
  }
  const QString lead = QStringLiteral(
      "Das Zertifikat des SMTP-Servers \"127.0.0.1\" wurde nicht akzeptiert; die Verbindung wurde nicht "
      "aufgebaut.\rGrund: ");
  EXPECT_TRUE(error.startsWith(lead)) << error.toStdString();
  EXPECT_TRUE(error.mid(lead.size()).contains(QStringLiteral("self-signed"), Qt::CaseInsensitive) ||
              error.mid(lead.size()).contains(QStringLiteral("self signed"), Qt::CaseInsensitive))
      << error.toStdString();
  std::vector<smtptest::Session> sessions;
  ASSERT_TRUE(testutil::PumpUntil([&] { return !(sessions = server.sessions()).empty(); }, 30000));
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_FALSE(sessions[0].tlsHandshakeDone);
  EXPECT_EQ(server.commands().back(), "STARTTLS") << "nothing after the refused handshake";
}

// Every setting is checked before a connection is tried; the message names
// the setting and what is wrong with its value.
TEST_F(SmtpTest, UnusableSettingsAreNamedBeforeConnecting) {
  struct Case {
    const char* name;
    std::function<void(SmtpServer&, SmtpMessage&)> change;
    QString problem;
  };
  const Case cases[] = {
      {"server empty", [](SmtpServer& s, SmtpMessage&) { s.Host = QStringLiteral("  "); },
       QStringLiteral("Es ist kein SMTP-Server angegeben; bitte die Einstellung \"SMTP - Server\" ausfüllen.")},
      {"NUL in the server name",
       [](SmtpServer& s, SmtpMessage&) { s.Host = QStringLiteral("mail") + QChar(0) + QStringLiteral(".evil.org"); },
       QStringLiteral(
           "Der Name des SMTP-Servers \"mail.evil.org\" enthält an Stelle 5 ein Steuerzeichen (Code 0); bitte "
           "die Einstellung \"SMTP - Server\" berichtigen.")},
      {"slash in the server name", [](SmtpServer& s, SmtpMessage&) { s.Host = QStringLiteral("mail.example.org/x"); },
       QStringLiteral("Der Name des SMTP-Servers \"mail.example.org/x\" enthält das Zeichen \"/\", das in einem "
                      "Servernamen nicht erlaubt ist; bitte die Einstellung \"SMTP - Server\" berichtigen.")},
      {"blank in the server name", [](SmtpServer& s, SmtpMessage&) { s.Host = QStringLiteral("mail example.org"); },
       QStringLiteral("Der Name des SMTP-Servers \"mail example.org\" enthält ein Leerzeichen, das in einem "
                      "Servernamen nicht erlaubt ist; bitte die Einstellung \"SMTP - Server\" berichtigen.")},
      {"empty label", [](SmtpServer& s, SmtpMessage&) { s.Host = QStringLiteral("mail..example.org"); },
       QStringLiteral("\"mail..example.org\" ist kein gültiger Name eines SMTP-Servers; bitte die Einstellung \"SMTP - "
                      "Server\" berichtigen.")},
      {"port 0", [](SmtpServer& s, SmtpMessage&) { s.Port = 0; },
       QStringLiteral("Der Port 0 des SMTP-Servers liegt nicht im Bereich 1 bis 65535; bitte die Einstellung \"Port\" "
                      "berichtigen.")},
      {"port 65536", [](SmtpServer& s, SmtpMessage&) { s.Port = 65536; },
       QStringLiteral("Der Port 65536 des SMTP-Servers liegt nicht im Bereich 1 bis 65535; bitte die Einstellung "
                      "\"Port\" berichtigen.")},
      {"sender empty", [](SmtpServer&, SmtpMessage& m) { m.SenderAddress.clear(); },
       QStringLiteral("Es ist keine E-Mail-Adresse des Absenders angegeben; bitte die Einstellung \"E-Mailadresse\" "
                      "ausfüllen.")},
      {"sender with umlaut", [](SmtpServer&, SmtpMessage& m) { m.SenderAddress = QStringLiteral("jörg@example.org"); },
       QStringLiteral("Die E-Mail-Adresse des Absenders \"jörg@example.org\" ist ungültig: das Zeichen \"ö\" ist vor "
                      "dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern und . - _ +); bitte die "
                      "Einstellung \"E-Mailadresse\" berichtigen.")},
      {"recipient", [](SmtpServer&, SmtpMessage& m) { m.Recipients = {QStringLiteral("service@kaltoren,de")}; },
       QStringLiteral("Die Empfängeradresse \"service@kaltoren,de\" ist ungültig: das Zeichen \",\" ist nach dem \"@\" "
                      "nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern, - und .).")},
      {"blind copy", [](SmtpServer&, SmtpMessage& m) { m.BccRecipients = {QStringLiteral("archiv")}; },
       QStringLiteral("Die Empfängeradresse \"archiv\" ist ungültig: es fehlt das Zeichen \"@\".")},
      {"user id empty", [](SmtpServer& s, SmtpMessage&) { s.AuthLogin = true; },
       QStringLiteral("Für die Anmeldung am SMTP-Server ist keine Benutzerkennung angegeben; bitte die Einstellung "
                      "\"Benutzerkennung\" ausfüllen.")},
      {"user id with a line break",
       [](SmtpServer& s, SmtpMessage&) {
         s.AuthLogin = true;
         s.UserId = QStringLiteral("meier\r\nRSET");
       },
       QStringLiteral("Die Benutzerkennung \"meierRSET\" enthält an Stelle 6 ein Steuerzeichen (Code 13); bitte die "
                      "Einstellung \"Benutzerkennung\" berichtigen.")},
      {"user id outside Windows-1252",
       [](SmtpServer& s, SmtpMessage&) {
         s.AuthLogin = true;
         s.UserId = QStringLiteral("meier€Ω");
       },
       QStringLiteral("Die Benutzerkennung \"meier€Ω\" enthält das Zeichen \"Ω\", das nicht übertragen werden kann; "
                      "bitte die Einstellung \"Benutzerkennung\" berichtigen.")},
      {"password with NUL",
       [](SmtpServer& s, SmtpMessage&) {
         s.AuthLogin = true;
         s.UserId = QStringLiteral("meier");
         s.Password = std::string("ab\0cd", 5);
       },
       QStringLiteral("Das Passwort enthält ein Steuerzeichen, das nicht übertragen werden kann; bitte die Einstellung "
                      "\"Passwort\" berichtigen.")},
  };
  smtptest::SmtpTestServer server({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpServer s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = server.port();
    SmtpMessage m = message;
    c.change(s, m);
    EXPECT_EQ(SmtpSettingsProblem(s, m).toStdString(), c.problem.toStdString());
    try {
      CurlSmtpClient(kTestLimits).Send(s, m);
      ADD_FAILURE() << "no exception";
    } catch (const ESmtpError& e) {
      EXPECT_EQ(e.message().toStdString(), c.problem.toStdString());
    }
  }
  // Fine values pass; without LOGIN the user id and password are not used.
  SmtpServer s;
  s.Host = QStringLiteral("mail-1.example.org");
  s.UserId = QStringLiteral("\n");
  EXPECT_EQ(SmtpSettingsProblem(s, message), QString());
  s.Host = QStringLiteral("192.168.0.10");
  EXPECT_EQ(SmtpSettingsProblem(s, message), QString());
  // No case reached the server: the one session it sees is this sending.
  s.Host = QStringLiteral("127.0.0.1");
  s.Port = server.port();
  EXPECT_NO_THROW(CurlSmtpClient(kTestLimits).Send(s, message));
  std::vector<smtptest::Session> sessions;
  ASSERT_TRUE(testutil::PumpUntil([&] { return !(sessions = server.sessions()).empty(); }, 30000));
  EXPECT_EQ(sessions.size(), 1u);
  EXPECT_FALSE(sessions.empty() || sessions[0].data.empty());
}

}  // namespace
