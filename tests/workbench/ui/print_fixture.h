#pragma once
// What the print tests share: logs of a given length, the print commands,
// and what a printed PDF file holds.

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/controls.h"
#include "tests/common/fileinfo_peer.h"
#include "tests/common/testprogram.h"
#include "tests/workbench/ui/log_fixture.h"
#include "workbench/ui/fileinfo.h"
#include "workbench/ui/mainwindow.h"

namespace printtest {

// A log of `count` entries with distinct times (device order, oldest first).
inline std::vector<std::string> LogOf(int count) {
  std::vector<std::string> lines = {logtest::Header()};
  for (int i = 0; i < count; ++i) {
    char time[9];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", (i / 3600) % 24, (i / 60) % 60, i % 60);
    lines.push_back(testutil::EntryLineBuilder("102", "01.03.2024", time, "01", "000", "000").str());
  }
  return lines;
}

// The number of pages in a PDF file (its page objects).
inline int PdfPageCount(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = f.readAll();
  int count = 0;
  for (qsizetype at = data.indexOf("/Type /Page"); at >= 0; at = data.indexOf("/Type /Page", at + 1))
    if (data.mid(at + 11, 1) != "s") ++count;
  return count;
}

// The page text ("Seite 2 von 5", "F " in front on the front page) of each
// page of a PDF file, in the order of its pages, as a reader finds them
// (pdftotext); "?" for a page without one, nothing when the file cannot be
// read.
inline QStringList PdfPageTexts(const QString& path) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!text.waitForFinished(60000) || text.exitStatus() != QProcess::NormalExit || text.exitCode() != 0) return {};
  QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  const QRegularExpression pageText(QStringLiteral("Seite \\d+ von \\d+"));
  QStringList out;
  for (const QString& page : pages) {
    const QRegularExpressionMatch m = pageText.match(page);
    const QString front = page.contains(QStringLiteral("Legende Gruppenstatus")) ? QStringLiteral("F ") : QString();
    out << (m.hasMatch() ? front + m.captured() : QStringLiteral("?"));
  }
  return out;
}

// Texts joined, readable in failure output.
inline std::string Joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

// The two list commands and the file-information sheet.
struct PrintCommand {
  const char* name;
  std::function<void(MainWindow*)> run;
};
inline std::vector<PrintCommand> PrintCommands() {
  using testutil::Control;
  return {
      {"Alles drucken", [](MainWindow* f) { Control<QToolButton>(*f, "SpeedButton6")->click(); }},
      {"Markierte Zeilen drucken", [](MainWindow* f) { Control<QAction>(*f, "MarkierungDrucken1")->trigger(); }},
      {"File Information", [](MainWindow*) { FileInfoWindowTestPeer(*Windows().fileInfoWindow).printButton.click(); }}};
}

}  // namespace printtest
