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

std::string AddressOrThrow(const QString& address, const char* what) {
  if (!IsPlainMailAddress(address))
    throw ESmtpError(QStringLiteral("Invalid %1 address \"%2\"").arg(QLatin1String(what), address));
  return address.toStdString();
}

QString DomainOf(const QString& address) {
  const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
  return at < 0 ? QStringLiteral("localhost") : address.mid(at + 1);
}
}  // namespace

bool IsPlainMailAddress(const QString& address) {
  if (address.isEmpty()) return false;
  for (const QChar c : address) {
    const char16_t u = c.unicode();
    if (u <= 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) return false;
    if (u < 0x80 && std::strchr("<>()[],;:\"\\", static_cast<char>(u))) return false;
  }
  return true;
}

std::string BuildMimeMessage(const SmtpMessage& m) {
  const std::string from = AddressOrThrow(m.SenderAddress, "sender");
  std::string to;
  for (const QString& r : m.Recipients) {
    if (!to.empty()) to += ",\r\n ";
    to += AddressOrThrow(r, "recipient");
  }
  QByteArray attachment;
  QString fileName;
  if (!m.AttachmentPath.isEmpty()) {
    QFile f(m.AttachmentPath);
    if (!f.open(QIODevice::ReadOnly)) throw ESmtpError(QStringLiteral("Cannot open file \"%1\"").arg(m.AttachmentPath));
    attachment = f.readAll();
    if (f.error() != QFileDevice::NoError)
      throw ESmtpError(QStringLiteral("Cannot read file \"%1\"").arg(m.AttachmentPath));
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

void CurlSmtpClient::Send(const SmtpServer& server, const SmtpMessage& message) {
  const std::string mime = BuildMimeMessage(message);
  GlobalInit();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  std::unique_ptr<CURLU, CurlDeleter> url(curl_url());
  if (!curl || !url) throw ESmtpError(QStringLiteral("Out of memory"));

  // Port 465 speaks TLS from the start; every other port upgrades with
  // STARTTLS when the server offers it.
  const QString host = server.Host.trimmed();
  const std::string scheme = server.Port == 465 ? "smtps" : "smtp";
  const std::string port = std::to_string(server.Port);
  const std::string path = "/" + HelloName();
  if (host.isEmpty() || server.Port < 1 || server.Port > 65535 ||
      curl_url_set(url.get(), CURLUPART_SCHEME, scheme.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, host.toStdString().c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK)
    throw ESmtpError(QStringLiteral("Invalid mail server \"%1\" port %2").arg(server.Host).arg(server.Port));

  std::unique_ptr<curl_slist, CurlDeleter> rcpt;
  for (const QStringList* list : {&message.Recipients, &message.BccRecipients}) {
    for (const QString& r : *list) {
      curl_slist* next = curl_slist_append(rcpt.get(), ("<" + AddressOrThrow(r, "recipient") + ">").c_str());
      if (!next) throw ESmtpError(QStringLiteral("Out of memory"));
      rcpt.release();
      rcpt.reset(next);
    }
  }
  if (!rcpt) throw ESmtpError(QStringLiteral("No recipient"));
  const std::string from = "<" + AddressOrThrow(message.SenderAddress, "sender") + ">";
  const std::string user = cp1252::FromQString(server.UserId);

  char errors[CURL_ERROR_SIZE] = {};
  Upload upload{&mime};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_CURLU, url.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits_.ConnectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits_.TotalTimeoutMs);
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));
  if (server.AuthLogin) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, server.Password.c_str());
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  }
  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    QString text = QString::fromUtf8(errors).trimmed();
    if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(rc));
    long response = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    if (response >= 400 && !text.contains(QString::number(response))) text += QStringLiteral(" (%1)").arg(response);
    throw ESmtpError(text);
  }
}

QString SmtpSettingsProblem(const SmtpServer&, const SmtpMessage&) { return QString(); }
QString SmtpFailureMessage(const SmtpServer&, const SmtpFailure& f) { return f.curlText; }
QString MailAddressProblem(const QString& a) { return IsPlainMailAddress(a) ? QString() : QStringLiteral("x"); }
