// New, open, save, marked rows and the terminal-data import.
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>
#include <new>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/core/bytes.h"
#include "platform/core/dialogs.h"
#include "platform/core/eventguard.h"
#include "platform/core/filedialogs.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/logfile.h"
#include "workbench/ui/mainwindow.h"

namespace {

// The open dialog of log files.
FileDialogRequest LogToOpen(const QString& folder) {
  FileDialogRequest r{FileDialogRequest::Open,
                      QStringLiteral("Öffnen"),
                      folder,
                      QString(),
                      QStringLiteral("Tagebuch Daten (*.kvm)"),
                      QString()};
  return r;
}

// The save dialog of log files and marked rows.
FileDialogRequest LogToSave(const QString& folder) {
  FileDialogRequest r{FileDialogRequest::Save,     QStringLiteral("Speichern unter"),  folder,
                      QStringLiteral("Unbenannt"), QStringLiteral("Tagebuch (*.kvm)"), QStringLiteral("kvm")};
  return r;
}

// The open dialog of the terminal-data import.
FileDialogRequest ImportFile(const QString& folder) {
  FileDialogRequest r{
      FileDialogRequest::Open, QStringLiteral("Öffnen"), folder, QString(), QStringLiteral("Text Dateien (*.txt)"),
      QStringLiteral("txt")};
  return r;
}

// The grid rows that are marked, top to bottom, or the row of the current
// cell when none is.
std::vector<int> MarkedRows(const QTableView* grid) {
  std::set<int> rows;
  if (QItemSelectionModel* sel = grid->selectionModel())
    for (const QModelIndex& i : sel->selectedIndexes()) rows.insert(i.row());
  if (rows.empty()) rows.insert(std::max(grid->currentIndex().row(), 0));
  return std::vector<int>(rows.begin(), rows.end());
}

}  // namespace

bool MainWindow::ReportLoad(const QString& path, logfile::LoadStatus status, int64_t fileSize, const QString& reason) {
  switch (status) {
    case logfile::LoadStatus::Loaded:
    case logfile::LoadStatus::NotALog:
      return true;
    case logfile::LoadStatus::TooLarge:
      ShowMessage(MsgKind::Error, logfile::TooLargeText(path, fileSize), MsgButtons::Ok, this);
      return false;
    case logfile::LoadStatus::NoMemory:
      ShowMessage(MsgKind::Error, logfile::NoMemoryText(path, fileSize), MsgButtons::Ok, this);
      return false;
    case logfile::LoadStatus::ReadFailed:
      break;
  }
  ShowMessage(MsgKind::Error, logfile::ReadErrorText(path, reason), MsgButtons::Ok, this);
  return false;
}

bool MainWindow::ReportSave(const QString& path, const LogDocument::SaveResult& r) {
  if (!r.ok) ShowMessage(MsgKind::Error, logfile::WriteErrorText(path, r.reason), MsgButtons::Ok, this);
  return r.ok;
}

bool MainWindow::QuerySaveChanges() {
  if (gridModel_ && gridModel_->rowCount() > 0) SetGridCell(0, std::max(entryGrid_->currentIndex().column(), 1));
  bool proceed = true;
  if (document_.Unsaved()) {
    const MsgResult answer = ShowMessage(
        MsgKind::Confirmation, QStringLiteral("Die aktuellen Daten wurden noch nicht gespeichert!\rDaten speichern?"),
        MsgButtons::YesNoCancel, this);
    LetMessagesRun();
    if (answer == MsgResult::Yes) {
      // Only a save that really wrote the file lets the caller go on: the
      // data exist nowhere else.
      onSaveLog();
      proceed = !document_.Unsaved();
    } else if (answer == MsgResult::No) {
      document_.SetUnsaved(false);
    } else {
      proceed = false;
    }
  }
  if (document_.EntryCount() <= 0) {
    bool canSelect = false;
    onGridSelectCell(1, 1, canSelect);
  }
  return proceed;
}

void MainWindow::onNewLog() {
  if (!QuerySaveChanges()) return;
  document_.Clear();
  ResetEntryGrid();
  // Nothing is listed now: the default choice.
  SelectListChoice(state_.Settings.DefaultFilterIndex);
}

void MainWindow::onOpenLog() {
  if (!QuerySaveChanges()) return;
  const QString path = ChooseFile(LogToOpen(state_.Settings.DataDirectory), this);
  if (path.isEmpty()) return;
  if (!QFileInfo::exists(path)) {
    ShowMessage(MsgKind::Error, QStringLiteral("Gewählte Datei nicht vorhanden!"), MsgButtons::Ok, this);
    return;
  }
  LogDocument next = document_.WithoutLines();
  const LogDocument::OpenResult opened = next.Open(path, state_.Settings);
  if (!ReportLoad(path, opened.status, opened.fileSize, opened.reason)) return;
  SwitchLog(next, path, opened.fileSize, [this, status = opened.status] {
    LetMessagesRun();
    ResetEntryGridView();
    if (status == logfile::LoadStatus::NotALog) {
      ShowMessage(MsgKind::Error, QStringLiteral("Die geladene Datei ist keine\rgültige Ablaufchronistik Datei!"),
                  MsgButtons::Ok, this);
      return;
    }
    ShowLoadedLog(LoadedLog::File);
  });
}

void MainWindow::ShowLoadedLog(LoadedLog from) {
  const uint8_t choice = state_.Settings.DefaultFilterIndex;
  if (from == LoadedLog::ReadOut) {
    // A read-out brings the raw lines only; they are listed here.
    if (choice == 0) {
      LetMessagesRun();
      LetMessagesRun();
    }
    document_.BuildEntryList(state_.Settings);
  }
  SelectListChoice(choice);
  if (from == LoadedLog::File) {
    // A file names the window and shows its count at once; with no entry
    // the grid stays reset.
    setWindowTitle(logfile::CaptionFor(document_.FileTitle()));
    ShowEntryCount();
    if (document_.EntryCount() < 2) {
      ShowMessage(MsgKind::Information, QStringLiteral("Keine Tagebuchdaten gefunden!"), MsgButtons::Ok, this);
      return;
    }
  }
  FillEntryGrid();
  // The default choice filters the whole log, also when the settings hide
  // every entry from the list.
  if (choice != 0) ApplyFilter();
  // Read data exist nowhere else until they are saved.
  if (from == LoadedLog::ReadOut) document_.SetUnsaved(true);
  if (from != LoadedLog::File) ShowEntryCount();
  // "DSort": a read log is shown oldest first by the reverse button.
  if (from == LoadedLog::ReadOut && state_.Settings.OldestFirst == 1) reverseListButton_->click();
}

void MainWindow::SwitchLog(LogDocument& next, const QString& path, int64_t fileSize,
                           const std::function<void()>& show) {
  const int choice = listChoiceBox_->currentIndex();
  const QString caption = windowTitle();
  std::swap(document_, next);
  // Back to the log before, as it was shown.
  const auto restore = [&] {
    std::swap(document_, next);
    ResetEntryGridView();
    SelectListChoice(choice);
    if (!document_.EntryLines().empty()) {
      FillEntryGrid();
      ShowEntryCount();
    }
    setWindowTitle(caption);
  };
  try {
    show();
    return;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  } catch (...) {
    restore();
    throw;
  }
  restore();
  ShowMessage(MsgKind::Error, logfile::NoMemoryText(path, fileSize), MsgButtons::Ok, this);
}

void MainWindow::onSaveLog() {
  if (document_.RecountListed() <= 0 || document_.RawLines().empty()) {
    ShowMessage(MsgKind::Error, QStringLiteral("Leere Liste kann nicht gespeichert werden!"), MsgButtons::Ok, this);
  } else {
    const QString path = ChooseFile(LogToSave(state_.Settings.DataDirectory), this);
    if (!path.isEmpty() && ReportSave(path, document_.Save(path)))
      setWindowTitle(logfile::CaptionFor(document_.FileTitle()));
  }
  LetMessagesRun();
}

void MainWindow::onSaveMarkedRows() {
  if (document_.RecountListed() <= 0 || document_.RawLines().empty()) {
    ShowMessage(MsgKind::Error, QStringLiteral("Keine Daten zum Speichern vorhanden!"), MsgButtons::Ok, this);
  } else {
    const int shownRows = gridModel_ ? gridModel_->rowCount() : 0;
    std::vector<int> rows;
    for (int row : MarkedRows(entryGrid_))
      if (row < shownRows) rows.push_back(row);
    const QString path = ChooseFile(LogToSave(state_.Settings.DataDirectory), this);
    if (!path.isEmpty() && ReportSave(path, document_.SaveRows(path, rows)))
      ShowMessage(MsgKind::Information, QStringLiteral("Markierter Bereich wurde gespeichert!"), MsgButtons::Ok, this);
  }
  // Back to the top, which ends the marking.
  if (gridModel_ && gridModel_->rowCount() > 0) {
    entryGrid_->clearSelection();
    SetGridCell(0, 2);
    SetGridCell(0, 1);
  }
  LetMessagesRun();
}

void MainWindow::onTerminalDataImport() {
  if (!QuerySaveChanges()) return;
  const QString path = ChooseFile(ImportFile(state_.Settings.DataDirectory), this);
  if (path.isEmpty()) return;
  LogDocument next = document_.WithoutLines();
  const LogDocument::ImportResult imported = next.Import(path, state_.Settings);
  if (!ReportLoad(path, imported.status, imported.fileSize, imported.reason)) return;
  if (imported.noValidData) {
    ShowMessage(MsgKind::Information, QStringLiteral("Keine güligen Daten vorhanden!"), MsgButtons::Ok, this);
    return;
  }
  SwitchLog(next, path, imported.fileSize, [this] { ShowLoadedLog(LoadedLog::Import); });
}
