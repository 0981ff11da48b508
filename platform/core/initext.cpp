#include "platform/core/initext.h"

#include <QStringList>
#include <vector>

namespace initext {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsPlainKeyChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' ||
         c == u'.';
}

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

uint HexValue(char16_t c) {
  if (c <= u'9') return c - u'0';
  return (c | 0x20) - u'a' + 10;
}

// "/" becomes "\", other characters but letters, digits and "_-." become
// %XX (or %UXXXX beyond Latin-1).
void AppendKey(const QString& key, QByteArray& out) {
  for (const QChar qc : key) {
    const char16_t c = qc.unicode();
    if (c == u'/') {
      out += '\\';
    } else if (IsPlainKeyChar(c)) {
      out += static_cast<char>(c);
    } else if (c <= 0xFF) {
      out += '%';
      out += kHex[c / 16];
      out += kHex[c % 16];
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    }
  }
}

// One text in double quotes: backslash escapes for the quote, the backslash
// and control characters; a hex escape is followed by escaped hex digits,
// since the reader takes every hex digit after "\x".
void AppendQuoted(const QString& text, QByteArray& out) {
  // A text that starts with "@" would read as a typed value: "@@" keeps it.
  const QString t = text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
  out += '"';
  bool escapeHexDigit = false;
  // Characters that need no escape are taken as runs, so that a character
  // outside the Basic Multilingual Plane (two UTF-16 units) becomes its own
  // four UTF-8 bytes; a lone surrogate becomes U+FFFD, as QSettings writes it.
  qsizetype plainFrom = 0;
  const auto flushPlain = [&t, &out, &plainFrom](qsizetype upTo) {
    if (upTo > plainFrom) out += QStringView(t).mid(plainFrom, upTo - plainFrom).toUtf8();
  };
  for (qsizetype i = 0; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    const bool hexDigitAfterEscape = escapeHexDigit && IsHexDigit(c);
    const bool plain = !hexDigitAfterEscape && c >= 0x20 && c != 0x7F && c != u'"' && c != u'\\';
    if (plain) {
      escapeHexDigit = false;
      continue;
    }
    flushPlain(i);
    plainFrom = i + 1;
    if (hexDigitAfterEscape) {
      out += "\\x";
      out += QByteArray::number(static_cast<int>(c), 16);
      continue;
    }
    escapeHexDigit = false;
    switch (c) {
      case u'"':
        out += "\\\"";
        break;
      case u'\\':
        out += "\\\\";
        break;
      case u'\n':
        out += "\\n";
        break;
      case u'\r':
        out += "\\r";
        break;
      case u'\t':
        out += "\\t";
        break;
      default:
        out += "\\x";
        out += QByteArray::number(static_cast<int>(c), 16);
        escapeHexDigit = true;
    }
  }
  flushPlain(t.size());
  out += '"';
}

void AppendValue(const QVariant& value, QByteArray& out) {
  if (value.typeId() == QMetaType::QStringList) {
    const QStringList list = value.toStringList();
    if (list.isEmpty()) {
      out += "@Invalid()";
      return;
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
      if (i > 0) out += ", ";
      AppendQuoted(list[i], out);
    }
    return;
  }
  AppendQuoted(value.toString(), out);
}

// "%XX" and "%UXXXX" back to their characters, "\" back to "/".
QString KeyOf(const QString& raw) {
  QString out;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw[i];
    if (c == QLatin1Char('\\')) {
      out += QLatin1Char('/');
    } else if (c == QLatin1Char('%')) {
      const bool wide = i + 1 < raw.size() && raw[i + 1] == QLatin1Char('U');
      const qsizetype digits = wide ? 4 : 2;
      const qsizetype from = i + 1 + (wide ? 1 : 0);
      bool ok = from + digits <= raw.size();
      const uint code = ok ? raw.mid(from, digits).toUInt(&ok, 16) : 0;
      if (ok) {
        out += QChar(static_cast<char16_t>(code));
        i = from + digits - 1;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

// A value's text: quoted parts keep their blanks and commas, backslash
// escapes are resolved, unquoted commas separate list items.
QVariant ValueOf(const QString& raw) {
  QStringList items;
  QString current;
  qsizetype keepUpTo = 0;  // the end of the current item's text that stays
  bool quoted = false;
  bool list = false;
  qsizetype i = 0;
  const auto skipBlanks = [&raw, &i] {
    while (i < raw.size() && (raw[i] == QLatin1Char(' ') || raw[i] == QLatin1Char('\t'))) ++i;
  };
  skipBlanks();
  while (i < raw.size()) {
    const QChar c = raw[i++];
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      keepUpTo = current.size();
    } else if (c == QLatin1Char('\\')) {
      // A backslash at the end escapes a line end that is gone.
      if (i >= raw.size()) break;
      const QChar e = raw[i++];
      switch (e.unicode()) {
        case u'a':
          current += QChar(7);
          break;
        case u'b':
          current += QChar(8);
          break;
        case u'f':
          current += QChar(12);
          break;
        case u'n':
          current += QChar(10);
          break;
        case u'r':
          current += QChar(13);
          break;
        case u't':
          current += QChar(9);
          break;
        case u'v':
          current += QChar(11);
          break;
        case u'x': {
          uint code = 0;
          while (i < raw.size() && IsHexDigit(raw[i].unicode())) code = code * 16 + HexValue(raw[i++].unicode());
          current += QChar(static_cast<char16_t>(code));
          break;
        }
        default:
          if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
            uint code = static_cast<uint>(e.unicode() - u'0');
            while (i < raw.size() && raw[i] >= QLatin1Char('0') && raw[i] <= QLatin1Char('7'))
              code = code * 8 + static_cast<uint>(raw[i++].unicode() - u'0');
            current += QChar(static_cast<char16_t>(code));
          } else if (e == QLatin1Char('\n') || e == QLatin1Char('\r')) {
            // A line continued on the next: the line end is dropped.
            if (i < raw.size() && raw[i] != e && (raw[i] == QLatin1Char('\n') || raw[i] == QLatin1Char('\r'))) ++i;
          } else if (e == QLatin1Char('"') || e == QLatin1Char('\'') || e == QLatin1Char('?') ||
                     e == QLatin1Char('\\')) {
            current += e;
          }
          // Any other escaped character is dropped, as QSettings does.
      }
      keepUpTo = current.size();
    } else if (c == QLatin1Char(',') && !quoted) {
      items << current.left(keepUpTo);
      current.clear();
      keepUpTo = 0;
      list = true;
      skipBlanks();
    } else {
      current += c;
      if (quoted || (c != QLatin1Char(' ') && c != QLatin1Char('\t'))) keepUpTo = current.size();
    }
  }
  items << current.left(keepUpTo);
  // "@@" stands for a text that starts with "@"; "@Invalid()" for no value.
  for (QString& item : items)
    if (item.startsWith(QLatin1String("@@"))) item.remove(0, 1);
  if (list) return items;
  if (items[0] == QLatin1String("@Invalid()")) return QStringList();
  return items[0];
}

}  // namespace

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The lines of an INI text as QSettings reads them: a line ends at a line
// end outside double quotes, a backslash keeps the next character (a line
// end too, which continues the line) in it, and a ";" outside double quotes
// starts a comment that runs to the end of the line; a line that starts
// with ";" is all comment.
std::vector<QByteArray> LinesOf(const QByteArray& data) {
  std::vector<QByteArray> lines;
  const qsizetype n = data.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && (IsLineEnd(data[i]) || data[i] == ' ' || data[i] == '\t')) ++i;
    if (i >= n) break;
    if (data[i] == ';') {
      while (i < n && !IsLineEnd(data[i])) ++i;
      continue;
    }
    const qsizetype start = i;
    bool quoted = false;
    while (i < n) {
      const char c = data[i];
      if (IsLineEnd(c) && !quoted) break;
      if (c == ';' && !quoted) break;
      ++i;
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\\' && i < n) {
        const char e = data[i++];
        if (i < n && IsLineEnd(e) && IsLineEnd(data[i]) && data[i] != e) ++i;
      }
    }
    lines.push_back(data.mid(start, i - start));
  }
  return lines;
}

}  // namespace

QMap<QString, QVariant> Parse(const QByteArray& text) {
  QMap<QString, QVariant> values;
  QString section;
  QByteArray data = text;
  if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
  for (const QByteArray& rawLine : LinesOf(data)) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith(QLatin1Char('['))) {
      const qsizetype end = line.indexOf(QLatin1Char(']'));
      const QString name = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
      if (name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        section.clear();
      else if (name.compare(QLatin1String("%General"), Qt::CaseInsensitive) == 0)
        section = QStringLiteral("General");
      else
        section = KeyOf(name);
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString key = KeyOf(line.left(eq).trimmed());
    if (key.isEmpty()) continue;
    values.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key, ValueOf(line.mid(eq + 1)));
  }
  return values;
}

QByteArray Format(const QMap<QString, QVariant>& values) {
  // Sections in the order of their keys; keys without a section first,
  // under "General" as QSettings has them.
  struct Section {
    QString name;
    QByteArray lines;
  };
  std::vector<Section> sections;
  const auto sectionFor = [&sections](const QString& name) -> QByteArray& {
    for (Section& s : sections)
      if (s.name == name) return s.lines;
    sections.push_back({name, QByteArray()});
    return sections.back().lines;
  };
  sectionFor(QString());
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const QString& key = it.key();
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    QByteArray& lines = sectionFor(slash < 0 ? QString() : key.left(slash));
    AppendKey(slash < 0 ? key : key.mid(slash + 1), lines);
    lines += '=';
    AppendValue(it.value(), lines);
    lines += '\n';
  }
  QByteArray out;
  for (const Section& s : sections) {
    if (s.lines.isEmpty()) continue;
    if (!out.isEmpty()) out += '\n';
    out += '[';
    if (s.name.isEmpty())
      out += "General";
    else if (s.name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
      out += '%' + s.name.toUtf8();
    else
      AppendKey(s.name, out);
    out += "]\n";
    out += s.lines;
  }
  return out;
}

}  // namespace initext
