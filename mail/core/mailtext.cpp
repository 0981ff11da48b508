#include "mail/core/mailtext.h"

#include "platform/core/cp1252.h"

namespace {
enum class Variant { Smtp, Simple };

QStringList BodyLines(const MailTextFields& f, Variant v) {
  // A device field is bytes of the log's header; a NUL among them (an
  // unused place of the field) is shown as a blank.
  const auto dev = [](const std::string& bytes) {
    QString text = cp1252::ToQString(bytes);
    text.replace(QChar(0), QLatin1Char(' '));
    return text;
  };
  // The simple mail's text had no blank after these two labels.
  const QString gap = v == Variant::Smtp ? QStringLiteral(" ") : QString();
  return {
      QStringLiteral("Sehr geehrte Damen und Herrn,"),
      QStringLiteral("anbei erhalten Sie die angehängte Ablaufchronistikdatei zwecks Überprüfung."),
      QString(),
      QStringLiteral("Absenderdaten:"),
      QString(),
      QStringLiteral("Firma: ") + f.SenderCompany,
      QStringLiteral("Name: ") + f.SenderName,
      QStringLiteral("Telefon: ") + f.SenderPhone,
      QStringLiteral("Fax: ") + f.SenderFax,
      QStringLiteral("E-Mail: ") + f.SenderEmail,
      QString(),
      QStringLiteral("Hardwareinformationen:"),
      QString(),
      QStringLiteral("Software-Version: ") + dev(f.FileSoftwareVersion),
      QStringLiteral("Firmware: ") + dev(f.FirmwareVersion),
      QStringLiteral("Seriennummer: ") + dev(f.DeviceSerial),
      QStringLiteral("Speichergöße: ") + dev(f.MemorySizeText) + QStringLiteral(" Bytes"),
      QStringLiteral("Belegter Speicher:") + gap + dev(f.UserLogSizeText) + QStringLiteral(" Bytes"),
      QStringLiteral("Speicherprüfsumme:") + gap + dev(f.MasterLogSizeText),
      QStringLiteral("Flashserial: ") + dev(f.FlashSerial),
      QStringLiteral("Flashreferenz: ") + dev(f.FlashReference),
      QStringLiteral("Betriebssystem: ") + f.OsName,
  };
}
}  // namespace

QStringList SmtpMailBodyLines(const MailTextFields& f) { return BodyLines(f, Variant::Smtp); }

QString SimpleMailText(const MailTextFields& f) { return BodyLines(f, Variant::Simple).join(QLatin1Char('\r')); }
