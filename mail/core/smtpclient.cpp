#include "mail/core/smtpclient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "mail/core/plainaddress.h"
#include "platform/core/cp1252.h"

namespace {
const char* const kCrLf = "\r\n";

std::string Base64Lines(const QByteArray& data) {
  const QByteArray b64 = data.toBase64();
  std::string out;
  out.reserve(static_cast<size_t>(b64.size()) + static_cast<size_t>(b64.size() / 76 + 1) * 2);
  for (qsizetype i = 0; i < b64.size(); i += 76) {
    out.append(b64.constData() + i, static_cast<size_t>(std::min<qsizetype>(76, b64.size() - i)));
    out += kCrLf;
  }
  return out;
}

// RFC 2047 encoded words of at most 75 characters, folded onto
// continuation lines. Control characters (line breaks included) become
// blanks first.
std::string EncodedWords(const QString& text) {
  QString clean = text;
  for (QChar& c : clean)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
  std::string out;
  QByteArray chunk;
  const auto flush = [&] {
    if (chunk.isEmpty()) return;
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + chunk.toBase64().toStdString() + "?=";
    chunk.clear();
  };
  for (qsizetype i = 0; i < clean.size();) {
    // One character (a surrogate pair counts as one).
    const qsizetype n = (clean.at(i).isHighSurrogate() && i + 1 < clean.size()) ? 2 : 1;
    const QByteArray u = clean.mid(i, n).toUtf8();
    if (chunk.size() + u.size() > 45) flush();
    chunk += u;
    i += n;
  }
  flush();
  return out;
}

bool IsPlainFileName(const QString& name) {
  if (name.isEmpty()) return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() >= 0x7F || c == QLatin1Char('"') || c == QLatin1Char('\\')) return false;
  return true;
}

// A parameter "name=value" of a MIME header, as RFC 2231 text when the
// value is not plain ASCII.
std::string MimeParameter(const char* name, const QString& value) {
  if (IsPlainFileName(value)) return std::string(name) + "=\"" + value.toStdString() + "\"";
  std::string out = std::string(name) + "*=UTF-8''";
  static const char kHex[] = "0123456789ABCDEF";
  for (const char ch : value.toUtf8()) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || std::strchr("!#$&+-.^_`|~", b)) {
      out += static_cast<char>(b);
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

// How a character is named in a message.
QString CharacterName(const QString& ch) {
  const char16_t u = ch.isEmpty() ? 0 : ch.at(0).unicode();
  if (u == u' ') return QStringLiteral("ein Leerzeichen");
  if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
    return QStringLiteral("ein Steuerzeichen (Code %1)").arg(static_cast<int>(u));
  return QStringLiteral("das Zeichen \"%1\"").arg(ch);
}

// The character at a byte index of the UTF-8 form of the text.
QString CharacterAtUtf8(const QByteArray& utf8, size_t index) {
  const QString rest = QString::fromUtf8(utf8.mid(static_cast<qsizetype>(index)));
  if (rest.isEmpty()) return QString();
  return rest.left(rest.at(0).isHighSurrogate() && rest.size() > 1 ? 2 : 1);
}

// A control character of ASCII or Latin-1.
bool IsControl(QChar c) {
  const char16_t u = c.unicode();
  return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
}

// The first control character: its position (from 1) and code; 0 when none.
std::pair<qsizetype, int> FirstControl(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (IsControl(text.at(i))) return {i + 1, static_cast<int>(text.at(i).unicode())};
  return {0, 0};
}

QString WithoutControls(QString text) {
  text.removeIf(IsControl);
  return text;
}

// The address for a command or header; the settings check has named any
// address that is not plain before.
std::string AddressOrThrow(const QString& address, bool sender) {
  const QString problem = MailAddressProblem(address);
  if (!problem.isEmpty()) {
    if (sender && address.isEmpty())
      throw ESmtpError(
          QStringLiteral("Es ist keine E-Mail-Adresse des Absenders angegeben; bitte die Einstellung "
                         "\"E-Mailadresse\" ausfüllen."));
    if (sender)
      throw ESmtpError(QStringLiteral("Die E-Mail-Adresse des Absenders \"%1\" ist ungültig: %2; bitte die "
                                      "Einstellung \"E-Mailadresse\" berichtigen.")
                           .arg(WithoutControls(address), problem));
    throw ESmtpError(
        QStringLiteral("Die Empfängeradresse \"%1\" ist ungültig: %2.").arg(WithoutControls(address), problem));
  }
  return address.toStdString();
}

// A host name (labels of letters, digits and "-"; letters of other scripts
// too, as the name service turns them into ASCII), an IPv4 address, or an
// IPv6 address in brackets.
QString HostProblem(const QString& host) {
  const QString fix = QStringLiteral("; bitte die Einstellung \"SMTP - Server\" berichtigen.");
  if (host.isEmpty())
    return QStringLiteral("Es ist kein SMTP-Server angegeben; bitte die Einstellung \"SMTP - Server\" ausfüllen.");
  if (const auto [pos, code] = FirstControl(host); pos > 0)
    return QStringLiteral("Der Name des SMTP-Servers \"%1\" enthält an Stelle %2 ein Steuerzeichen (Code %3)")
               .arg(WithoutControls(host))
               .arg(pos)
               .arg(code) +
           fix;
  if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')) && host.size() > 2) {
    for (const QChar c : QStringView(host).mid(1, host.size() - 2))
      if (!(c.isDigit() && c.unicode() < 0x80) && !QStringLiteral("abcdefABCDEF:.").contains(c))
        return QStringLiteral("\"%1\" ist kein gültiger Name eines SMTP-Servers").arg(host) + fix;
    return QString();
  }
  for (qsizetype i = 0; i < host.size(); ++i) {
    const QChar c = host.at(i);
    if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.')) continue;
    return QStringLiteral("Der Name des SMTP-Servers \"%1\" enthält %2, das in einem Servernamen nicht erlaubt ist")
               .arg(host, CharacterName(QString(c))) +
           fix;
  }
  const QStringList labels = host.split(QLatin1Char('.'));
  for (const QString& label : labels)
    if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
      return QStringLiteral("\"%1\" ist kein gültiger Name eines SMTP-Servers").arg(host) + fix;
  return QString();
}

// The user id goes to the server as Windows-1252 bytes.
QString UserIdProblem(const QString& text) {
  const QString fix = QStringLiteral("; bitte die Einstellung \"Benutzerkennung\" berichtigen.");
  if (const auto [pos, code] = FirstControl(text); pos > 0)
    return QStringLiteral("Die Benutzerkennung \"%1\" enthält an Stelle %2 ein Steuerzeichen (Code %3)")
               .arg(WithoutControls(text))
               .arg(pos)
               .arg(code) +
           fix;
  for (const QChar c : text) {
    if (c.unicode() == u'?' || cp1252::FromUnicode(c.unicode()) != '?') continue;
    return QStringLiteral("Die Benutzerkennung \"%1\" enthält das Zeichen \"%2\", das nicht übertragen werden kann")
               .arg(text, c.isSurrogate() ? QStringLiteral("?") : QString(c)) +
           fix;
  }
  return QString();
}

QString DomainOf(const QString& address) {
  const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
  return at < 0 ? QStringLiteral("localhost") : address.mid(at + 1);
}

const QString kPasswordControl = QStringLiteral(
    "Das Passwort enthält ein Steuerzeichen, das nicht übertragen werden kann; bitte die Einstellung \"Passwort\" "
    "berichtigen.");
}  // namespace

bool IsPlainMailAddress(const QString& address) { return plainaddress::IsPlainAddress(address.toUtf8().toStdString()); }

QString MailAddressProblem(const QString& address) {
  const QByteArray utf8 = address.toUtf8();
  const plainaddress::Check check = plainaddress::CheckAddress(std::string_view(utf8.constData(), utf8.size()));
  using P = plainaddress::Problem;
  switch (check.problem) {
    case P::None:
      return QString();
    case P::Empty:
      return QStringLiteral("sie ist leer");
    case P::TooLong:
      return QStringLiteral("sie ist länger als 254 Zeichen");
    case P::NoAt:
      return QStringLiteral("es fehlt das Zeichen \"@\"");
    case P::SeveralAt:
      return QStringLiteral("sie enthält mehr als ein \"@\"");
    case P::LocalEmpty:
      return QStringLiteral("vor dem \"@\" steht nichts");
    case P::LocalCharacter:
      return QStringLiteral(
                 "%1 ist vor dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern und . - _ +)")
          .arg(CharacterName(CharacterAtUtf8(utf8, check.badIndex)));
    case P::LocalDots:
      return QStringLiteral("vor dem \"@\" darf kein Punkt am Anfang oder Ende und kein doppelter Punkt stehen");
    case P::LocalHyphenFirst:
      return QStringLiteral("sie darf nicht mit \"-\" beginnen");
    case P::DomainEmpty:
      return QStringLiteral("nach dem \"@\" steht nichts");
    case P::DomainCharacter:
      return QStringLiteral(
                 "%1 ist nach dem \"@\" nicht erlaubt (erlaubt sind Buchstaben ohne Umlaute, Ziffern, - und .)")
          .arg(CharacterName(CharacterAtUtf8(utf8, check.badIndex)));
    case P::DomainLabel:
      return QStringLiteral("nach dem \"@\" steht kein gültiger Rechnername");
  }
  return QStringLiteral("sie ist keine einfache E-Mail-Adresse");
}

QString SmtpSettingsProblem(const SmtpServer& server, const SmtpMessage& message) {
  if (const QString p = HostProblem(server.Host.trimmed()); !p.isEmpty()) return p;
  if (server.Port < 1 || server.Port > 65535)
    return QStringLiteral(
               "Der Port %1 des SMTP-Servers liegt nicht im Bereich 1 bis 65535; bitte die Einstellung \"Port\" "
               "berichtigen.")
        .arg(server.Port);
  try {
    AddressOrThrow(message.SenderAddress, true);
    for (const QStringList* list : {&message.Recipients, &message.BccRecipients})
      for (const QString& r : *list) AddressOrThrow(r, false);
  } catch (const ESmtpError& e) {
    return e.message();
  }
  if (message.Recipients.isEmpty() && message.BccRecipients.isEmpty())
    return QStringLiteral("Die Nachricht hat keinen Empfänger.");
  if (server.AuthLogin) {
    if (server.UserId.isEmpty())
      return QStringLiteral(
          "Für die Anmeldung am SMTP-Server ist keine Benutzerkennung angegeben; bitte die "
          "Einstellung \"Benutzerkennung\" ausfüllen.");
    if (const QString p = UserIdProblem(server.UserId); !p.isEmpty()) return p;
    if (server.Password.find('\0') != std::string::npos) return kPasswordControl;
  }
  return QString();
}

QString SmtpPasswordProblem(const QString& password) {
  if (password.contains(QChar(0))) return kPasswordControl;
  for (const QChar c : password)
    if (c.unicode() != u'?' && cp1252::FromUnicode(c.unicode()) == '?')
      return QStringLiteral(
          "Das Passwort enthält ein Zeichen, das nicht übertragen werden kann; bitte die Einstellung \"Passwort\" "
          "berichtigen.");
  return QString();
}

namespace {
// Base64 of the attachment is made from blocks of whole lines: 57 bytes
// give one line of 76 characters.
constexpr size_t kLineBytes = 57;
constexpr size_t kBlockBytes = kLineBytes * 1024;

uint64_t Base64LinesSize(uint64_t bytes) {
  const uint64_t chars = (bytes + 2) / 3 * 4;
  return chars + (chars + 75) / 76 * 2;
}
}  // namespace

QString SmtpNoMemoryMessage() { return QStringLiteral("Für den E-Mail-Versand fehlt Arbeitsspeicher."); }

MimeStream::MimeStream(const SmtpMessage& m) {
  const std::string from = AddressOrThrow(m.SenderAddress, true);
  std::string to;
  for (const QString& r : m.Recipients) {
    if (!to.empty()) to += ",\r\n ";
    to += AddressOrThrow(r, false);
  }
  QString fileName;
  if (!m.AttachmentPath.isEmpty()) {
    path_ = m.AttachmentPath;
    const QByteArray encoded = QFile::encodeName(m.AttachmentPath);
    // Without waiting: a named pipe in the file's place would hold the
    // sending for good. Only a regular file is sent.
    file_.fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (file_.fd < 0 || ::fstat(file_.fd, &st) != 0 || !S_ISREG(st.st_mode))
      throw ESmtpError(QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.").arg(m.AttachmentPath));
    fileSize_ = static_cast<uint64_t>(st.st_size);
    fileName = QFileInfo(m.AttachmentPath).fileName();
  }
  const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  const std::string boundary = "=_ac_" + uuid;

  std::string& out = pending_;
  out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString() + kCrLf;
  out += "From: ";
  if (!m.SenderName.trimmed().isEmpty()) out += EncodedWords(m.SenderName) + "\r\n ";
  out += "<" + from + ">" + kCrLf;
  if (!to.empty()) out += "To: " + to + kCrLf;
  out += "Subject: " + EncodedWords(m.Subject) + kCrLf;
  out += "Message-ID: <" + uuid + "@" + DomainOf(m.SenderAddress).toStdString() + ">" + kCrLf;
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrLf;
  out += kCrLf;
  out += "This is a multi-part message in MIME format.\r\n";
  out += "\r\n--" + boundary + kCrLf;
  out += "Content-Type: text/plain; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: base64\r\n\r\n";
  QString body;
  for (const QString& line : m.BodyLines) body += line + QStringLiteral("\r\n");
  out += Base64Lines(body.toUtf8());
  if (file_.fd >= 0) {
    out += "\r\n--" + boundary + kCrLf;
    out += "Content-Type: application/octet-stream; " + MimeParameter("name", fileName) + kCrLf;
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; " + MimeParameter("filename", fileName) + kCrLf;
    out += kCrLf;
  }
  tail_ = "\r\n--" + boundary + "--\r\n";
  size_ = out.size() + (file_.fd >= 0 ? Base64LinesSize(fileSize_) : 0) + tail_.size();
}

MimeStream::~MimeStream() = default;

MimeStream::File::~File() {
  if (fd >= 0) ::close(fd);
}

// Fills `block` with the next bytes of the file: a whole block, or the
// rest at its end. Raises when the file cannot be read or its size is not
// the one it had when the message began.
void MimeStream::ReadFileBlock(QByteArray& block) {
  block.resize(static_cast<qsizetype>(std::min<uint64_t>(kBlockBytes, fileSize_ - fileDone_)));
  qsizetype got = 0;
  while (got < block.size()) {
    const ssize_t n = ::read(file_.fd, block.data() + got, static_cast<size_t>(block.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ESmtpError(QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden.").arg(path_));
    if (n == 0) break;
    got += n;
  }
  fileDone_ += static_cast<uint64_t>(got);
  char extra = 0;
  const bool shorter = got < block.size();
  const bool longer = fileDone_ == fileSize_ && ::read(file_.fd, &extra, 1) > 0;
  if (shorter || longer)
    throw ESmtpError(
        QStringLiteral("Die Datei \"%1\" wurde während des Versands verändert; bitte erneut senden.").arg(path_));
}

size_t MimeStream::Read(char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    if (pendingPos_ == pending_.size()) {
      pending_.clear();
      pendingPos_ = 0;
      if (file_.fd >= 0 && fileDone_ < fileSize_) {
        QByteArray block;
        ReadFileBlock(block);
        pending_ = Base64Lines(block);
      } else if (!tailDone_) {
        pending_ = tail_;
        tailDone_ = true;
      } else {
        break;
      }
    }
    const size_t n = std::min(size - done, pending_.size() - pendingPos_);
    std::memcpy(buffer + done, pending_.data() + pendingPos_, n);
    pendingPos_ += n;
    done += n;
  }
  return done;
}

std::string BuildMimeMessage(const SmtpMessage& m) {
  MimeStream stream(m);
  std::string out(static_cast<size_t>(stream.Size()), '\0');
  const size_t n = stream.Read(out.data(), out.size());
  out.resize(n);
  return out;
}

// ---------------------------------------------------------------------------
// libcurl

namespace {
// The message as libcurl takes it. A failure while reading (the file, or
// memory) cannot pass through libcurl: it is kept and raised after the
// exchange ended.
struct Upload {
  MimeStream* stream = nullptr;
  std::exception_ptr failure;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  try {
    return up->stream->Read(buffer, size * count);
  } catch (...) {
    up->failure = std::current_exception();
    return CURL_READFUNC_ABORT;
  }
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The name this machine gives in its greeting.
std::string HelloName() {
  const QString host = QSysInfo::machineHostName();
  for (const QChar c : host)
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-') && c != QLatin1Char('.'))
      return "localhost";
  return host.isEmpty() ? "localhost" : host.toStdString();
}
}  // namespace

namespace {
bool StartsWithVerb(const std::string& command, const char* verb) {
  const size_t n = std::strlen(verb);
  if (command.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(command[i])) != verb[i]) return false;
  return true;
}

// What the exchange shows of itself: the last command and the server's
// reply to it. The lines of a login (user and password, base64) are not
// kept. After the message the "command" is ".", its final line.
struct Transcript {
  std::string lastCommand;
  std::string lastReply;
  bool inLogin = false;
  // The first command the server refused, and its reply: after it the
  // client still says goodbye.
  std::string refusedCommand;
  std::string refusedReply;
  // The server offered STARTTLS and refused it: the connection was ended
  // before the next command (a login, or the message) could go unencrypted.
  bool startTlsRefused = false;
  // The sockets libcurl has open for the exchange.
  std::vector<curl_socket_t> sockets;
  // Counts what libcurl reports of the exchange (lines, data): progress.
  uint64_t events = 0;
};

std::string FirstLine(const char* data, size_t size) {
  std::string line(data, size);
  const size_t eol = line.find_first_of("\r\n");
  if (eol != std::string::npos) line.erase(eol);
  return line;
}

void EndConnection(const Transcript& t, int how) {
  for (const curl_socket_t s : t.sockets) ::shutdown(s, how);
}

int OnCurlDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* t = static_cast<Transcript*>(user);
  if (type != CURLINFO_TEXT) ++t->events;
  if (type == CURLINFO_HEADER_OUT) {
    const std::string line = FirstLine(data, size);
    std::string verb = line.substr(0, line.find(' '));
    for (char& c : verb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The answer to the goodbye (QUIT) is not waited for: libcurl waits
    // for it with the reply limit and without asking any callback, so a
    // server that fell silent would hold the program a second time, and
    // one that took the mail and never says goodbye would add a reply
    // limit to a sending that worked. The command still goes out; the
    // reading side of the connection ends here.
    if (verb == "QUIT") EndConnection(*t, SHUT_RD);
    if (verb == "AUTH") {
      t->inLogin = true;
      t->lastCommand = "AUTH";
    } else if (!t->inLogin || verb == "MAIL" || verb == "QUIT" || verb == "RSET") {
      t->inLogin = false;
      t->lastCommand = line;
    }
    t->lastReply.clear();
  } else if (type == CURLINFO_HEADER_IN) {
    // A reply of several lines ("250-...", "250 ...") is joined.
    std::string line = FirstLine(data, size);
    const bool last = line.size() == 3 || (line.size() > 3 && line[3] == ' ');
    if (line.size() > 3 && line[3] == '-') line[3] = ' ';
    if (!t->lastReply.empty()) t->lastReply += ' ';
    t->lastReply += line;
    if (t->inLogin && line.rfind("334", 0) != 0) t->inLogin = false;
    const bool refusal = line.size() >= 3 && (line[0] == '4' || line[0] == '5');
    if (t->refusedCommand.empty() && refusal && last) {
      t->refusedCommand = t->lastCommand;
      t->refusedReply = t->lastReply;
    }
    // libcurl goes on without encryption when STARTTLS is refused, and
    // would log in in plain text next: nothing more goes out. This runs
    // before libcurl reads the reply itself.
    if (last && StartsWithVerb(t->lastCommand, "STARTTLS") && line.rfind("220", 0) != 0) {
      t->startTlsRefused = true;
      EndConnection(*t, SHUT_RDWR);
    }
    // After "354" the message goes; the next reply answers its end.
    if (last && StartsWithVerb(t->lastCommand, "DATA") && line.rfind("354", 0) == 0) {
      t->lastCommand = ".";
      t->lastReply.clear();
    }
  }
  return 0;
}

// The address between the angle brackets of "RCPT TO:<...>".
QString Bracketed(const std::string& command) {
  const size_t open = command.find('<');
  const size_t close = command.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return QString();
  return QString::fromStdString(command.substr(open + 1, close - open - 1));
}

int OnSocketOpened(void* user, curl_socket_t socket, curlsocktype) {
  static_cast<Transcript*>(user)->sockets.push_back(socket);
  return CURL_SOCKOPT_OK;
}

int OnSocketClose(void* user, curl_socket_t socket) {
  auto& sockets = static_cast<Transcript*>(user)->sockets;
  sockets.erase(std::remove(sockets.begin(), sockets.end(), socket), sockets.end());
  return ::close(socket);
}

bool IsRefusal(const std::string& reply) { return reply.size() >= 3 && (reply[0] == '4' || reply[0] == '5'); }

// "552" (storage exceeded), or the extended codes for a message too large
// for the system (x.3.4) or above the administrative limit (x.2.3).
bool IsSizeRefusal(const std::string& reply) {
  if (reply.rfind("552", 0) == 0) return true;
  if (reply.size() < 9 || (reply[0] != '4' && reply[0] != '5')) return false;
  const std::string extended = reply.substr(4, 5);
  return extended.substr(1) == ".3.4" || extended.substr(1) == ".2.3";
}
}  // namespace

QString SmtpFailureMessage(const SmtpServer& server, const SmtpFailure& f) {
  const QString host = server.Host.trimmed();
  const QString reason = f.curlText.isEmpty() ? QString() : QStringLiteral("\rGrund: ") + f.curlText;
  const QString reply = f.lastReply.empty()
                            ? QString()
                            : QStringLiteral("\rAntwort des Servers: ") + QString::fromUtf8(f.lastReply.c_str());
  if (f.startTlsRefused)
    return QStringLiteral(
               "Der SMTP-Server \"%1\" bietet eine verschlüsselte Verbindung an, hat sie aber abgelehnt; "
               "unverschlüsselt werden weder Passwort noch Nachricht gesendet.")
               .arg(host) +
           reply;
  switch (f.curlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("Der SMTP-Server \"%1\" wurde nicht gefunden.").arg(host) + reason;
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("Keine Verbindung zum SMTP-Server \"%1\" über Port %2.").arg(host).arg(server.Port) +
             reason;
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("Der SMTP-Server \"%1\" hat nicht rechtzeitig geantwortet.").arg(host) + reason;
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("Die Anmeldung am SMTP-Server \"%1\" wurde abgelehnt.").arg(host) +
             (reply.isEmpty() ? reason : reply);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return QStringLiteral(
                 "Das Zertifikat des SMTP-Servers \"%1\" wurde nicht akzeptiert; die Verbindung wurde nicht "
                 "aufgebaut.")
                 .arg(host) +
             reason;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
      return QStringLiteral("Die verschlüsselte Verbindung zum SMTP-Server \"%1\" kam nicht zustande.").arg(host) +
             reason;
    default:
      break;
  }
  if (IsRefusal(f.lastReply)) {
    if (StartsWithVerb(f.lastCommand, "RCPT"))
      return QStringLiteral("Der SMTP-Server hat den Empfänger \"%1\" abgelehnt.").arg(Bracketed(f.lastCommand)) +
             reply;
    // MAIL carries the size of the message: a refusal of it is about the
    // size or about the message as a whole, and the reply says which. So
    // is a refusal of the message itself, after its final ".".
    const bool message = f.lastCommand == ".";
    if (IsSizeRefusal(f.lastReply) && (message || StartsWithVerb(f.lastCommand, "MAIL") ||
                                       StartsWithVerb(f.lastCommand, "DATA") || f.lastCommand.empty()))
      return QStringLiteral("Die Nachricht ist für den SMTP-Server \"%1\" zu groß; er hat sie nicht angenommen.")
                 .arg(host) +
             reply;
    if (message && f.lastReply[0] == '4')
      return QStringLiteral(
                 "Der SMTP-Server \"%1\" hat die Nachricht vorübergehend abgelehnt; bitte später erneut senden.")
                 .arg(host) +
             reply;
    if (message) return QStringLiteral("Der SMTP-Server \"%1\" hat die Nachricht abgelehnt.").arg(host) + reply;
    if (StartsWithVerb(f.lastCommand, "MAIL"))
      return QStringLiteral("Der SMTP-Server \"%1\" hat den Beginn der Nachricht (Absender \"%2\") abgelehnt.")
                 .arg(host, Bracketed(f.lastCommand)) +
             reply;
    if (StartsWithVerb(f.lastCommand, "DATA") || f.lastCommand.empty())
      return QStringLiteral("Der SMTP-Server hat die Nachricht nicht angenommen.") + reply;
  }
  return QStringLiteral("Der E-Mail-Versand über den SMTP-Server \"%1\" ist fehlgeschlagen.").arg(host) + reason +
         reply;
}

namespace {
// Watches the exchange for silence. Until the connection stands it gives
// the connect limit from the start; from then on every step gets the step
// limit, counted from the last moment anything moved: a byte sent and
// taken by the server, a byte received (the socket's own counts, so a
// reply that comes a byte at a time, and a message the server takes
// slowly, count as they go), or a line or block that libcurl reports.
class SilenceWatch {
 public:
  using Clock = std::chrono::steady_clock;
  SilenceWatch(const SmtpLimits& limits, const Transcript& t)
      : connectLimit_(std::chrono::milliseconds(std::max(1L, limits.ConnectTimeoutMs))),
        stepLimit_(std::chrono::milliseconds(std::max(1L, limits.StepTimeoutMs))),
        transcript_(t),
        start_(Clock::now()) {}

  // Looks at the connection now; true once a limit has run out.
  bool Expired() {
    if (expired_) return true;
    const Clock::time_point now = Clock::now();
    uint64_t moved = 0;
    bool established = false;
    for (const curl_socket_t s : transcript_.sockets) {
      tcp_info info{};
      socklen_t length = sizeof info;
      if (::getsockopt(s, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) continue;
      established = established || info.tcpi_state == kTcpEstablished;
      if (length >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        moved += info.tcpi_bytes_acked + info.tcpi_bytes_received;
    }
    if (!connected_) {
      if (!established) return expired_ = now - start_ >= connectLimit_;
      connected_ = true;
    } else if (moved == moved_ && transcript_.events == events_) {
      return expired_ = now - lastMove_ >= stepLimit_;
    }
    moved_ = moved;
    events_ = transcript_.events;
    lastMove_ = now;
    return false;
  }
  // How long to wait before looking again: until the limit would run out,
  // and at most a quarter of the step limit, so that a silence is found
  // soon after it has lasted the limit.
  int WaitMs() const {
    const Clock::time_point now = Clock::now();
    const Clock::duration left = connected_ ? lastMove_ + stepLimit_ - now : start_ + connectLimit_ - now;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::min(left, Clock::duration(stepLimit_ / 4)));
    return static_cast<int>(std::clamp<long long>(ms.count() + 1, 1, 60000));
  }
  // Why the exchange ended, in German.
  QString Reason() const {
    const auto limitText = [](std::chrono::milliseconds limit) {
      return limit.count() % 1000 == 0 ? QStringLiteral("%1 s").arg(limit.count() / 1000)
                                       : QStringLiteral("%1 ms").arg(limit.count());
    };
    if (!connected_) return QStringLiteral("In %1 kam keine Verbindung zustande.").arg(limitText(connectLimit_));
    return QStringLiteral("%1 lang kam keine Antwort, und es wurden keine Daten übertragen.")
        .arg(limitText(stepLimit_));
  }

 private:
  static constexpr uint8_t kTcpEstablished = 1;
  const std::chrono::milliseconds connectLimit_, stepLimit_;
  const Transcript& transcript_;
  const Clock::time_point start_;
  Clock::time_point lastMove_;
  bool connected_ = false;
  bool expired_ = false;
  uint64_t moved_ = 0;
  uint64_t events_ = 0;
};

// libcurl asks at least once a second, also while it waits inside for the
// reply to the message's end; a non-zero answer ends the exchange.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<SilenceWatch*>(user)->Expired() ? 1 : 0;
}

struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// Runs the exchange of `c` until it ends, or until the watch finds a
// silence of a limit; the exchange's result.
CURLcode Perform(CURL* c, SilenceWatch& watch) {
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    bool done = false;
    int queued = 0;
    while (const CURLMsg* m = curl_multi_info_read(multi.get(), &queued)) {
      if (m->msg == CURLMSG_DONE && m->easy_handle == c) {
        result = m->data.result;
        done = true;
      }
    }
    if (done || running == 0) break;
    if (watch.Expired()) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    if (curl_multi_poll(multi.get(), nullptr, 0, watch.WaitMs(), nullptr) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
  }
  curl_multi_remove_handle(multi.get(), c);
  if (watch.Expired() && (result == CURLE_ABORTED_BY_CALLBACK || result == CURLE_OPERATION_TIMEDOUT))
    return CURLE_OPERATION_TIMEDOUT;
  return result;
}

// libcurl's own limits lie beyond any sending (a week): the watch sets the
// limits, by silence.
constexpr long kBeyondAnySendingS = 7L * 24 * 3600;
}  // namespace

void CurlSmtpClient::Send(const SmtpServer& server, const SmtpMessage& message) {
  if (const QString problem = SmtpSettingsProblem(server, message); !problem.isEmpty()) throw ESmtpError(problem);
  MimeStream mime(message);
  GlobalInit();
  // What libcurl writes into lives longer than the handle: it may still
  // write while the handle is cleaned up.
  char errors[CURL_ERROR_SIZE] = {};
  Upload upload{&mime, nullptr};
  Transcript transcript;
  std::unique_ptr<CURLU, CurlDeleter> url(curl_url());
  std::unique_ptr<curl_slist, CurlDeleter> rcpt;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl || !url) throw ESmtpError(SmtpNoMemoryMessage());

  // Port 465 speaks TLS from the start; every other port upgrades with
  // STARTTLS when the server offers it. Certificates are verified (curl's
  // default) either way.
  const QString host = server.Host.trimmed();
  const std::string scheme = server.Port == 465 ? "smtps" : "smtp";
  const std::string port = std::to_string(server.Port);
  const std::string path = "/" + HelloName();
  if (curl_url_set(url.get(), CURLUPART_SCHEME, scheme.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, host.toStdString().c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK)
    throw ESmtpError(QStringLiteral("\"%1\" ist kein gültiger Name eines SMTP-Servers; bitte die Einstellung "
                                    "\"SMTP - Server\" berichtigen.")
                         .arg(host));

  for (const QStringList* list : {&message.Recipients, &message.BccRecipients}) {
    for (const QString& r : *list) {
      curl_slist* next = curl_slist_append(rcpt.get(), ("<" + AddressOrThrow(r, false) + ">").c_str());
      if (!next) throw ESmtpError(SmtpNoMemoryMessage());
      rcpt.release();
      rcpt.reset(next);
    }
  }
  const std::string from = "<" + AddressOrThrow(message.SenderAddress, true) + ">";
  const std::string user = cp1252::FromQString(server.UserId);

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_CURLU, url.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // One message per connection: the connection ends (with QUIT) inside the
  // exchange, where the callbacks below still run, not later in a cache.
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, &OnSocketOpened);
  curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &transcript);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &OnSocketClose);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &transcript);
  // No limit on the whole exchange or on the length of a step: the watch
  // ends it after a silence of a limit.
  SilenceWatch watch(limits_, transcript);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kBeyondAnySendingS * 1000);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kBeyondAnySendingS);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.Size()));
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &OnCurlDebug);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transcript);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  if (server.AuthLogin) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, server.Password.c_str());
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  }
  const CURLcode rc = Perform(c, watch);
  curl.reset();
  if (upload.failure) std::rethrow_exception(upload.failure);
  if (rc != CURLE_OK) {
    SmtpFailure failure;
    failure.curlCode = static_cast<int>(rc);
    failure.startTlsRefused = transcript.startTlsRefused;
    failure.curlText = rc == CURLE_OPERATION_TIMEDOUT ? watch.Reason() : QString::fromUtf8(errors).trimmed();
    if (failure.curlText.isEmpty()) failure.curlText = QString::fromUtf8(curl_easy_strerror(rc));
    const bool refused = !transcript.refusedCommand.empty();
    failure.lastCommand = refused ? transcript.refusedCommand : transcript.lastCommand;
    failure.lastReply = refused ? transcript.refusedReply : transcript.lastReply;
    throw ESmtpError(SmtpFailureMessage(server, failure));
  }
}
