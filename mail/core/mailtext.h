#pragma once
// The text of the mail that hands a log file to the service: the subject,
// the body lines of the SMTP mail and the one text of the simple mail
// through the PC's mail program.

#include <QString>
#include <QStringList>
#include <string>

// Subject of every mail.
inline const QString kMailSubject = QStringLiteral("Überprüfung Ablaufchronistikdatei");

// What the mail reports: the sender data from the settings, the software
// version, the controller's system information (Windows-1252 bytes, as the
// device fields hold them) and the name of the operating system.
struct MailTextFields {
  QString SenderCompany;
  QString SenderName;
  QString SenderPhone;
  QString SenderFax;
  QString SenderEmail;
  std::string FileSoftwareVersion;
  std::string FirmwareVersion;
  std::string DeviceSerial;
  std::string MemorySizeText;
  std::string UserLogSizeText;
  std::string MasterLogSizeText;
  std::string FlashSerial;
  std::string FlashReference;
  QString OsName;
};

// The 22 body lines of the SMTP mail.
QStringList SmtpMailBodyLines(const MailTextFields& f);

// The text of the simple mail: the same lines joined by "\r" (none after the
// last), except that "Belegter Speicher:" and "Speicherprüfsumme:" have no
// blank before their values.
QString SimpleMailText(const MailTextFields& f);
