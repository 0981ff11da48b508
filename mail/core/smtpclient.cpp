#include "mail/core/smtpclient.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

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

std::string BuildMimeMessage(const SmtpMessage& m) {
  const std::string from = AddressOrThrow(m.SenderAddress, true);
  std::string to;
  for (const QString& r : m.Recipients) {
    if (!to.empty()) to += ",\r\n ";
    to += AddressOrThrow(r, false);
  }
  QByteArray attachment;
  QString fileName;
  if (!m.AttachmentPath.isEmpty()) {
    QFile f(m.AttachmentPath);
    if (!f.open(QIODevice::ReadOnly))
      throw ESmtpError(QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.").arg(m.AttachmentPath));
    attachment = f.readAll();
    if (f.error() != QFileDevice::NoError)
      throw ESmtpError(QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden.").arg(m.AttachmentPath));
    fileName = QFileInfo(m.AttachmentPath).fileName();
  }
  const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  const std::string boundary = "=_ac_" + uuid;

  std::string out;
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
  if (!m.AttachmentPath.isEmpty()) {
    out += "\r\n--" + boundary + kCrLf;
    out += "Content-Type: application/octet-stream; " + MimeParameter("name", fileName) + kCrLf;
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; " + MimeParameter("filename", fileName) + kCrLf;
    out += kCrLf;
    out += Base64Lines(attachment);
  }
  out += "\r\n--" + boundary + "--\r\n";
  return out;
}

// ---------------------------------------------------------------------------
// libcurl

namespace {
struct Upload {
  const std::string* data;
  size_t pos = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, up->data->size() - up->pos);
  std::memcpy(buffer, up->data->data() + up->pos, n);
  up->pos += n;
  return n;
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
// What the exchange shows of itself: the last command and the server's
// reply to it. The lines of a login (user and password, base64) are not
// kept.
struct Transcript {
  std::string lastCommand;
  std::string lastReply;
  bool inLogin = false;
  // The first command the server refused, and its reply: after it the
  // client still says goodbye.
  std::string refusedCommand;
  std::string refusedReply;
  bool quitSent = false;
};

std::string FirstLine(const char* data, size_t size) {
  std::string line(data, size);
  const size_t eol = line.find_first_of("\r\n");
  if (eol != std::string::npos) line.erase(eol);
  return line;
}

int OnCurlDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* t = static_cast<Transcript*>(user);
  if (type == CURLINFO_HEADER_OUT) {
    const std::string line = FirstLine(data, size);
    std::string verb = line.substr(0, line.find(' '));
    for (char& c : verb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (verb == "QUIT") t->quitSent = true;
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
    if (line.size() > 3 && line[3] == '-') line[3] = ' ';
    if (!t->lastReply.empty()) t->lastReply += ' ';
    t->lastReply += line;
    if (t->inLogin && line.rfind("334", 0) != 0) t->inLogin = false;
    if (t->refusedCommand.empty() && line.size() > 3 && (line[0] == '4' || line[0] == '5') && line[3] == ' ') {
      t->refusedCommand = t->lastCommand;
      t->refusedReply = t->lastReply;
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

bool StartsWithVerb(const std::string& command, const char* verb) {
  const size_t n = std::strlen(verb);
  if (command.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(command[i])) != verb[i]) return false;
  return true;
}

// The answer to the goodbye (QUIT) is not waited for: after a server fell
// silent it would hold the program for another reply limit.
int OnCurlProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const Transcript*>(user)->quitSent ? 1 : 0;
}

bool IsRefusal(const std::string& reply) { return reply.size() >= 3 && (reply[0] == '4' || reply[0] == '5'); }
}  // namespace

QString SmtpFailureMessage(const SmtpServer& server, const SmtpFailure& f) {
  const QString host = server.Host.trimmed();
  const QString reason = f.curlText.isEmpty() ? QString() : QStringLiteral("\rGrund: ") + f.curlText;
  const QString reply = f.lastReply.empty()
                            ? QString()
                            : QStringLiteral("\rAntwort des Servers: ") + QString::fromUtf8(f.lastReply.c_str());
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
    if (StartsWithVerb(f.lastCommand, "MAIL"))
      return QStringLiteral("Der SMTP-Server hat die Absenderadresse \"%1\" abgelehnt.").arg(Bracketed(f.lastCommand)) +
             reply;
    if (StartsWithVerb(f.lastCommand, "DATA") || f.lastCommand.empty())
      return QStringLiteral("Der SMTP-Server hat die Nachricht nicht angenommen.") + reply;
  }
  return QStringLiteral("Der E-Mail-Versand über den SMTP-Server \"%1\" ist fehlgeschlagen.").arg(host) + reason +
         reply;
}

void CurlSmtpClient::Send(const SmtpServer& server, const SmtpMessage& message) {
  if (const QString problem = SmtpSettingsProblem(server, message); !problem.isEmpty()) throw ESmtpError(problem);
  const std::string mime = BuildMimeMessage(message);
  GlobalInit();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  std::unique_ptr<CURLU, CurlDeleter> url(curl_url());
  const QString kNoMemory = QStringLiteral("Für den E-Mail-Versand fehlt Arbeitsspeicher.");
  if (!curl || !url) throw ESmtpError(kNoMemory);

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

  std::unique_ptr<curl_slist, CurlDeleter> rcpt;
  for (const QStringList* list : {&message.Recipients, &message.BccRecipients}) {
    for (const QString& r : *list) {
      curl_slist* next = curl_slist_append(rcpt.get(), ("<" + AddressOrThrow(r, false) + ">").c_str());
      if (!next) throw ESmtpError(kNoMemory);
      rcpt.release();
      rcpt.reset(next);
    }
  }
  const std::string from = "<" + AddressOrThrow(message.SenderAddress, true) + ">";
  const std::string user = cp1252::FromQString(server.UserId);

  char errors[CURL_ERROR_SIZE] = {};
  Upload upload{&mime};
  Transcript transcript;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_CURLU, url.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits_.ConnectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits_.TotalTimeoutMs);
  // Each reply of the server, and the upload when the server stops taking
  // data, gets the response limit.
  const long responseSeconds = std::max(1L, limits_.ResponseTimeoutS);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, responseSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, responseSeconds);
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &OnCurlDebug);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transcript);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnCurlProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transcript);
  if (server.AuthLogin) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, server.Password.c_str());
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  }
  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    SmtpFailure failure;
    failure.curlCode = static_cast<int>(rc);
    failure.curlText = QString::fromUtf8(errors).trimmed();
    if (failure.curlText.isEmpty()) failure.curlText = QString::fromUtf8(curl_easy_strerror(rc));
    const bool refused = !transcript.refusedCommand.empty();
    failure.lastCommand = refused ? transcript.refusedCommand : transcript.lastCommand;
    failure.lastReply = refused ? transcript.refusedReply : transcript.lastReply;
    throw ESmtpError(SmtpFailureMessage(server, failure));
  }
}
