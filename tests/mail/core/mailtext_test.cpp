/*
 * Tests the building of mail body text from sender and device fields. SmtpMailBodyLines must yield
 * exactly the 22 lines in kExpectedSmtp. SimpleMailText joins the same lines with '\r', except
 * that two lines lose the space after their colon.
 */
#include "mail/core/mailtext.h"

#include <gtest/gtest.h>

#include "tests/common/testutil.h"

namespace {

// Fills every field, so a label paired with the wrong field shows up as a mismatch.
MailTextFields Sample() {
  MailTextFields f;
  f.SenderCompany = QStringLiteral("Müller Verkehrstechnik");
  f.SenderName = QStringLiteral("Jörg Meier");
  f.SenderPhone = QStringLiteral("0511 123");
  f.SenderFax = QStringLiteral("0511 124");
  f.SenderEmail = QStringLiteral("meier@example.org");
  f.FileSoftwareVersion = "4.00";
  f.FirmwareVersion = "V2.1.7";
  f.DeviceSerial = "1234";
  f.MemorySizeText = "0000131072";
  f.UserLogSizeText = "0000065536";
  f.MasterLogSizeText = "0000032768";
  f.FlashSerial = testutil::W("FLÄ0000042");  // device bytes are Windows-1252
  f.FlashReference = "REF0000007";
  f.OsName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
  return f;
}

// Blank entries are QString(); in the '\r'-joined text they produce the doubled "\r\r" seen below.
const QStringList kExpectedSmtp = {
    QStringLiteral("Sehr geehrte Damen und Herrn,"),
    QStringLiteral("anbei erhalten Sie die angehängte Ablaufchronistikdatei zwecks Überprüfung."),
    QString(),
    QStringLiteral("Absenderdaten:"),
    QString(),
    QStringLiteral("Firma: Müller Verkehrstechnik"),
    QStringLiteral("Name: Jörg Meier"),
    QStringLiteral("Telefon: 0511 123"),
    QStringLiteral("Fax: 0511 124"),
    QStringLiteral("E-Mail: meier@example.org"),
    QString(),
    QStringLiteral("Hardwareinformationen:"),
    QString(),
    QStringLiteral("Software-Version: 4.00"),
    QStringLiteral("Firmware: V2.1.7"),
    QStringLiteral("Seriennummer: 1234"),
    QStringLiteral("Speichergöße: 0000131072 Bytes"),
    QStringLiteral("Belegter Speicher: 0000065536 Bytes"),
    QStringLiteral("Speicherprüfsumme: 0000032768"),
    QStringLiteral("Flashserial: FLÄ0000042"),
    QStringLiteral("Flashreferenz: REF0000007"),
    QStringLiteral("Betriebssystem: Debian GNU/Linux 12 (bookworm)"),
};

TEST(MailText, SmtpBodyLines) { EXPECT_EQ(SmtpMailBodyLines(Sample()), kExpectedSmtp); }

TEST(MailText, SimpleMailTextJoinsWithCrAndDropsTwoBlanks) {
  QStringList expected = kExpectedSmtp;
  // Indices 17 and 18 are the used-memory and checksum lines, which SimpleMailText writes without
  // a space after the colon.
  expected[17] = QStringLiteral("Belegter Speicher:0000065536 Bytes");
  expected[18] = QStringLiteral("Speicherprüfsumme:0000032768");
  const QString text = SimpleMailText(Sample());
  EXPECT_EQ(text, expected.join(QLatin1Char('\r')));
  EXPECT_TRUE(text.startsWith(
      QStringLiteral("Sehr geehrte Damen und Herrn,\ranbei erhalten Sie die angehängte Ablaufchronistikdatei zwecks "
                     "Überprüfung.\r\rAbsenderdaten:\r\rFirma: Müller")));
  // join puts '\r' only between lines, so a trailing separator would mean an extra empty line.
  EXPECT_FALSE(text.endsWith(QLatin1Char('\r')));
}

TEST(MailText, EmptyFieldsLeaveTheLabels) {
  // Default fields keep all 22 lines with empty values after the labels.
  const QStringList lines = SmtpMailBodyLines(MailTextFields{});
  ASSERT_EQ(lines.size(), 22);
  EXPECT_EQ(lines[5], QStringLiteral("Firma: "));
  // The memory size line keeps its " Bytes" suffix, leaving two spaces around the empty value.
  EXPECT_EQ(lines[16], QStringLiteral("Speichergöße:  Bytes"));
  EXPECT_EQ(lines[21], QStringLiteral("Betriebssystem: "));
  EXPECT_EQ(kMailSubject, QStringLiteral("Überprüfung Ablaufchronistikdatei"));
}

}  // namespace
