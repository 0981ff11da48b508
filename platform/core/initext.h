#pragma once
// INI files in QSettings' dialect: sections by the first part of a key path,
// keys and values escaped the same way, so that files written by either read
// back the same. The program reads and writes them itself: the text goes to
// the disk through files::SaveFile (checked writes, the old file kept on any
// failure), and no process-wide cache of QSettings can hand out an older
// state of the file.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

namespace initext {

// Keys are paths with "/" ("Software/Kaltoren/.../Pfad"); values are texts
// or lists of texts (other values are written as their text).
QByteArray Format(const QMap<QString, QVariant>& values);

// Every value of an INI text: a text, or a list of texts where the value
// holds unquoted commas. As in QSettings, a ";" outside double quotes starts
// a comment to the end of the line, and a backslash at a line end continues
// the line. Lines that are neither a section nor a key are
// skipped.
QMap<QString, QVariant> Parse(const QByteArray& text);

}  // namespace initext
