// The settings store's INI text: what it writes reads back unchanged through
// QSettings and through its own reader, and what QSettings writes reads the
// same through that reader.
#include "platform/core/initext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "tests/common/testutil.h"

namespace {

// Builds the key-value map to round-trip: values with edge blanks, separators, quotes and
// backslashes, control characters, an "@" prefix like QSettings' type markers, umlauts and astral
// characters, keys with special characters and "/" levels, and a list with an empty element.
QMap<QString, QVariant> Values() {
  const QString base = QStringLiteral("Software/Kaltoren/Ablaufchronistik/V1.0/");
  const struct {
    const char* key;
    QVariant value;
  } cases[] = {
      {"Pfad", QStringLiteral("/home/service/Logs")},
      {"Leer", QString()},
      {"Blanks", QStringLiteral("  vorne und hinten  ")},
      {"Trenner", QStringLiteral("a,b;c=d # e")},
      {"Quotes", QStringLiteral("\"zitiert\" und \\ Backslash \\x41")},
      {"Steuerzeichen", QStringLiteral("Zeile 1\r\nZeile 2\tTab") + QChar(1) + QStringLiteral("AF9") + QChar(0x7F)},
      {"At", QStringLiteral("@Variant(kein Wert)")},
      {"AtAt", QStringLiteral("@@")},
      {"Umlaute", QStringLiteral("Zähler über € und ß")},
      // Characters outside the Basic Multilingual Plane, also right after a
      // hex escape and at both ends.
      {"Astral", QStringLiteral("Ordner 😀")},
      {"AstralMehr", QStringLiteral("😀𝄞 a") + QChar(2) + QStringLiteral("🙂b 🚦")},
      {"Zähler 1", QStringLiteral("1500")},
      {"Schlüssel/mit/Ebenen", QStringLiteral("tief")},
      {"%Prozent[Klammer]=", QStringLiteral("x")},
      {"Ω", QStringLiteral("griechisch")},
      {"Liste", QStringList{QStringLiteral("eins"), QStringLiteral("zwei, drei"), QString()}},
  };
  QMap<QString, QVariant> values;
  // Each case key gets the shared base path, so they all land in one group.
  for (const auto& c : cases) values.insert(base + QString::fromUtf8(c.key), c.value);
  values.insert(QStringLiteral("OhneGruppe"), QStringLiteral("allgemein"));
  // QSettings stores keys without a group under [General], so a real group named General must stay
  // distinct from "OhneGruppe".
  values.insert(QStringLiteral("General/Wert"), QStringLiteral("Gruppe General"));
  // A sibling group under "Software" that must read back beside the base path without mixing into
  // it.
  values.insert(QStringLiteral("Software/Andere Firma/Wert"), QStringLiteral("bleibt"));
  return values;
}

// Both readers give every key and value unchanged.
void ExpectSame(const QMap<QString, QVariant>& expected, const QMap<QString, QVariant>& read, const QByteArray& text) {
  // QMap keys come out sorted, so the key lists compare directly; a missing or extra key fails
  // here before the values are checked.
  EXPECT_EQ(read.keys(), expected.keys()) << text.toStdString();
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    // Lists are compared as string lists, since toString on a list value would compare empty
    // strings.
    if (it.value().typeId() == QMetaType::QStringList)
      EXPECT_EQ(read.value(it.key()).toStringList(), it.value().toStringList()) << it.key().toStdString();
    else
      EXPECT_EQ(read.value(it.key()).toString(), it.value().toString()) << it.key().toStdString() << "\n"
                                                                        << text.toStdString();
  }
}

QMap<QString, QVariant> ReadWithQSettings(const QString& file) {
  QSettings ini(file, QSettings::IniFormat);
  EXPECT_EQ(ini.status(), QSettings::NoError);
  QMap<QString, QVariant> out;
  // allKeys returns full "/"-separated keys, matching the form used in Values.
  for (const QString& key : ini.allKeys()) out.insert(key, ini.value(key));
  return out;
}

TEST(IniText, WrittenTextReadsBackThroughQSettingsAndItsOwnReader) {
  const QMap<QString, QVariant> values = Values();
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("t.ini"));
  // Format makes the file's bytes; the same bytes are written for QSettings and given directly to
  // Parse.
  const QByteArray text = initext::Format(values);
  ASSERT_TRUE(testutil::WriteFile(file, std::string_view(text.constData(), static_cast<size_t>(text.size()))));
  {
    SCOPED_TRACE("QSettings");
    ExpectSame(values, ReadWithQSettings(file), text);
  }
  {
    SCOPED_TRACE("own reader");
    ExpectSame(values, initext::Parse(text), text);
  }
}

TEST(IniText, FileOfQSettingsReadsTheSame) {
  const QMap<QString, QVariant> values = Values();
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("q.ini"));
  {
    // QSettings writes its file when destroyed, so the block must end before the file is read.
    QSettings ini(file, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it) ini.setValue(it.key(), it.value());
  }
  const std::string text = testutil::ReadFile(file);
  ExpectSame(values, initext::Parse(QByteArray::fromStdString(text)), QByteArray::fromStdString(text));
}

// Hand-edited files: comments, blanks around keys and values, CR LF line
// ends, unquoted lists.
TEST(IniText, HandEditedFile) {
  // The expected values come from QSettings reading the same file, so the own reader must match
  // QSettings rather than a hand-written list.
  const QByteArray text =
      "; Einstellungen\r\n"
      "[Software]\r\n"
      "  Kaltoren\\A\\Pfad =  /home/service  \r\n"
      "Kaltoren\\A\\Liste = eins, zwei ,drei\r\n"
      "Kaltoren\\A\\Z%E4hler=\"  7 \"\r\n"
      "kein Schl\xC3\xBCssel\r\n"
      "\r\n"
      "[General]\n"
      "Oben=ja\n";
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("h.ini"));
  ASSERT_TRUE(testutil::WriteFile(file, std::string_view(text.constData(), static_cast<size_t>(text.size()))));
  const QMap<QString, QVariant> expected = ReadWithQSettings(file);
  // Pins one value so that a broken QSettings read cannot make both sides agree on nothing: the
  // quoted value keeps its blanks and %E4 becomes ä.
  ASSERT_EQ(expected.value(QStringLiteral("Software/Kaltoren/A/Z\u00e4hler")).toString(), QStringLiteral("  7 "));
  ExpectSame(expected, initext::Parse(text), text);
}

// Lines as a hand editor leaves them: ";" comments after values and keys,
// quoted ";", escaped characters, lines continued by a backslash, "#" (no
// comment in this dialect). The reader gives what QSettings gives.
TEST(IniText, CommentsEscapesAndContinuedLinesReadAsQSettingsReadsThem) {
  const QByteArray text =
      "[A]\n"
      "Ini=99 ; Kommentar\n"
      "Tab=3\t;Kommentar\n"
      "Quoted=\"x;y\" ; c\n"
      "QuotedThenMore=\"q\";r\n"
      "Escaped=a\\;b\n"
      "EscapedQuote=\\\"a;b\n"
      "Backslash=a\\\\;b\n"
      "Unknown=a\\qb\\=c\\,d\n"
      "Known=a\\'b\\?c\\101\n"
      "Continued=a \\\n  weiter\n"
      "ContinuedCrLf=a\\\r\nb\r\n"
      "QuotedContinued=\"a\\\nb\"\n"
      "QuotedLineEnd=\"x\ny\"\n"
      "ContinuedComment=a\\\n;x\n"
      "CommentThenBackslash=a;\\\n"
      "After=1\n"
      "#Hash=1\n"
      "EqualsInComment = x;y=z\n"
      ";Whole=1\n"
      "  ;Indented=2\n"
      "\tTabbed=2;\n"
      "Astral=Ordner \xF0\x9F\x98\x80 ; Kommentar\n"
      "[B] ; Gruppe B\n"
      "InB=1\n";
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("c.ini"));
  ASSERT_TRUE(testutil::WriteFile(file, std::string_view(text.constData(), static_cast<size_t>(text.size()))));
  const QMap<QString, QVariant> expected = ReadWithQSettings(file);
  // Pins two values: the ";" comment after 99 is dropped, and the astral character survives before
  // a comment.
  ASSERT_EQ(expected.value(QStringLiteral("A/Ini")).toString(), QStringLiteral("99"));
  ASSERT_EQ(expected.value(QStringLiteral("A/Astral")).toString(), QStringLiteral("Ordner 😀"));
  ExpectSame(expected, initext::Parse(text), text);
}

}  // namespace
