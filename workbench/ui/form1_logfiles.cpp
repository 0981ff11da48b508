// New, open, save, marked rows and the terminal-data import.
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTableView>
#include <set>

#include "platform/core/bytes.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialogs.h"
#include "platform/core/files.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/logfile.h"
#include "workbench/ui/form1.h"

namespace {

void LetMessagesRun() { QCoreApplication::processEvents(); }

// The open dialog of log files.
QString ChooseLogToOpen(TForm1* f) {
  FileDialogRequest r{FileDialogRequest::Open,
                      QStringLiteral("Öffnen"),
                      f->st.Settings.DataDirectory,
                      QString(),
                      QStringLiteral("Tagebuch Daten (*.kvm)"),
                      QString()};
  return FileDialogService::instance().choose(r, f);
}

// The save dialog of log files and marked rows.
QString ChooseLogToSave(TForm1* f) {
  FileDialogRequest r{FileDialogRequest::Save,     QStringLiteral("Speichern unter"),  f->st.Settings.DataDirectory,
                      QStringLiteral("Unbenannt"), QStringLiteral("Tagebuch (*.kvm)"), QStringLiteral("kvm")};
  return FileDialogService::instance().choose(r, f);
}

// The open dialog of the terminal-data import.
QString ChooseImportFile(TForm1* f) {
  FileDialogRequest r{FileDialogRequest::Open,
                      QStringLiteral("Öffnen"),
                      f->st.Settings.DataDirectory,
                      QString(),
                      QStringLiteral("Text Dateien (*.txt)"),
                      QStringLiteral("txt")};
  return FileDialogService::instance().choose(r, f);
}

// Reads a whole file; on failure shows the reason and returns false.
bool ReadFile(TForm1* f, const QString& path, std::string& data) {
  QString reason;
  if (files::ReadAll(path, data, &reason)) return true;
  ShowMessage(MsgKind::Error, logfile::ReadErrorText(path, reason), MsgButtons::Ok, f);
  return false;
}

// Writes the lines (CR LF after each) through a temporary file, one line
// after the other; on failure shows the reason and returns false, and the
// target stays as it was.
bool WriteLines(TForm1* f, const QString& path, const LineList& lines, int64_t& size) {
  files::SaveFile out(path);
  for (const std::string_view line : lines) {
    out.Write(line);
    out.Write("\r\n");
  }
  QString reason;
  if (!out.Commit(&reason)) {
    ShowMessage(MsgKind::Error, logfile::WriteErrorText(path, reason), MsgButtons::Ok, f);
    return false;
  }
  size = out.Size();
  return true;
}

// Frees a list's lines and its storage.
void Release(LineList& lines) { LineList().swap(lines); }

// The grid rows that are marked, top to bottom, or the row of the current
// cell when none is.
std::vector<int> MarkedRows(TForm1* f) {
  std::set<int> rows;
  if (QItemSelectionModel* sel = f->StringGrid1->selectionModel())
    for (const QModelIndex& i : sel->selectedIndexes()) rows.insert(i.row());
  if (rows.empty()) rows.insert(std::max(f->StringGrid1->currentIndex().row(), 0));
  return std::vector<int>(rows.begin(), rows.end());
}

}  // namespace

void TForm1::QuerySaveChanges() {
  if (GridModel && GridModel->rowCount() > 0) SetGridCell(0, std::max(StringGrid1->currentIndex().column(), 1));
  if (st.DataUnsaved == 1) {
    const MsgResult answer = ShowMessage(
        MsgKind::Confirmation, QStringLiteral("Die aktuellen Daten wurden noch nicht gespeichert!\rDaten speichern?"),
        MsgButtons::YesNoCancel, this);
    LetMessagesRun();
    if (answer == MsgResult::Yes) {
      // Only a save that really wrote the file lets the caller go on: the
      // data exist nowhere else.
      SpeedButton3Click();
      st.ProceedAllowed = st.DataUnsaved == 0 ? 1 : 0;
    } else if (answer == MsgResult::No) {
      st.DataUnsaved = 0;
      st.ProceedAllowed = 1;
    } else {
      st.ProceedAllowed = 0;
    }
  } else {
    st.ProceedAllowed = 1;
  }
  if (st.EntryCount <= 0) {
    bool canSelect = false;
    StringGrid1SelectCell(1, 1, canSelect);
  }
}

void TForm1::SpeedButton1Click() {
  st.ProceedAllowed = 0;
  QuerySaveChanges();
  if (st.ProceedAllowed != 1) return;
  Release(st.Lines.RawLines);
  Release(st.Lines.EntryLines);
  ResetEntryGrid();
  SelectListChoice(st.Settings.DefaultFilterIndex != 0 && st.EntryCount <= 0 ? st.Settings.DefaultFilterIndex : 0);
  st.CurrentFilePath.clear();
  DeviceFields& d = st.Device;
  for (std::string* field : {&d.FirmwareVersion, &d.MemorySizeText, &d.DeviceSerial, &d.FlashSerial, &d.UserLogSizeText,
                             &d.MasterLogSizeText, &d.FlashReference, &d.ReadOutDate, &d.ReadOutTime})
    field->clear();
  st.CurrentFileSize = 0;
}

void TForm1::SpeedButton2Click() {
  QuerySaveChanges();
  if (st.ProceedAllowed != 1) return;
  const QString path = ChooseLogToOpen(this);
  if (path.isEmpty()) return;
  if (!QFileInfo::exists(path)) {
    ShowMessage(MsgKind::Error, QStringLiteral("Gewählte Datei nicht vorhanden!"), MsgButtons::Ok, this);
    return;
  }
  // Read first: a file that cannot be read changes nothing.
  std::string data;
  if (!ReadFile(this, path, data)) return;
  const int64_t fileSize = static_cast<int64_t>(data.size());

  LetMessagesRun();
  st.LoadedHeaderCode.clear();
  ResetEntryGrid();
  Release(st.Lines.EntryLines);
  Release(st.Lines.RawLines);
  logfile::SplitLinesInto(data, st.Lines.RawLines);
  std::string().swap(data);

  st.LoadedHeaderCode = st.Lines.RawLines.empty() ? std::string() : bytes::Field(st.Lines.RawLines[0], 1, 3);
  if (st.LoadedHeaderCode != st.LogHeaderCode) {
    Release(st.Lines.RawLines);
    ShowMessage(MsgKind::Error, QStringLiteral("Die geladene Datei ist keine\rgültige Ablaufchronistik Datei!"),
                MsgButtons::Ok, this);
    return;
  }
  st.CurrentFileSize = fileSize;
  st.EntryCount = static_cast<int32_t>(st.Lines.RawLines.size());
  BuildEntryList();
  if (st.Settings.OldestFirst == 1) ReverseEntryList();
  st.CurrentFileTitle = logfile::FileTitleOf(path);
  setWindowTitle(logfile::CaptionFor(st.CurrentFileTitle));
  ShowEntryCount();
  st.CurrentFilePath = QFileInfo(path).absoluteFilePath();
  logfile::ParseHeader(st.Lines.RawLines[0], st.Device, st.CurrentLogType);

  if (st.EntryCount < 2) {
    // Nothing listed: the grid stays reset and nothing counts as listed.
    st.EntryCount = 0;
    ShowMessage(MsgKind::Information, QStringLiteral("Keine Tagebuchdaten gefunden!"), MsgButtons::Ok, this);
    return;
  }
  if (st.Settings.DefaultFilterIndex != 0) {
    SelectListChoice(st.Settings.DefaultFilterIndex);
    FillEntryGrid();
    ApplyFilter();
  } else {
    FillEntryGrid();
  }
}

void TForm1::SpeedButton3Click() {
  st.EntryCount = static_cast<int32_t>(st.Lines.EntryLines.size());
  if (st.EntryCount <= 0 || st.Lines.RawLines.empty()) {
    ShowMessage(MsgKind::Error, QStringLiteral("Leere Liste kann nicht gespeichert werden!"), MsgButtons::Ok, this);
  } else {
    const QString path = ChooseLogToSave(this);
    int64_t size = 0;
    if (!path.isEmpty() && WriteLines(this, path, st.Lines.RawLines, size)) {
      st.CurrentFileTitle = logfile::FileTitleOf(path);
      setWindowTitle(logfile::CaptionFor(st.CurrentFileTitle));
      st.DataUnsaved = 0;
      st.CurrentFilePath = QFileInfo(path).absoluteFilePath();
      st.CurrentFileSize = size;
    }
  }
  LetMessagesRun();
}

void TForm1::SaveMarkedRows() {
  st.EntryCount = static_cast<int32_t>(st.Lines.EntryLines.size());
  if (st.EntryCount <= 0 || st.Lines.RawLines.empty()) {
    ShowMessage(MsgKind::Error, QStringLiteral("Keine Daten zum Speichern vorhanden!"), MsgButtons::Ok, this);
  } else {
    LineList& marked = st.Lines.MarkedLines;
    marked.clear();
    marked.push_back(st.Lines.RawLines[0]);
    const int shownRows = GridModel ? GridModel->rowCount() : 0;
    for (int row : MarkedRows(this))
      if (row < shownRows && static_cast<size_t>(row) < st.Lines.EntryLines.size())
        marked.push_back(st.Lines.EntryLines[static_cast<size_t>(row)]);
    const QString path = ChooseLogToSave(this);
    int64_t size = 0;
    if (!path.isEmpty() && WriteLines(this, path, marked, size)) {
      st.CurrentFileSize = size;
      ShowMessage(MsgKind::Information, QStringLiteral("Markierter Bereich wurde gespeichert!"), MsgButtons::Ok, this);
    }
  }
  // Back to the top, which ends the marking.
  if (GridModel && GridModel->rowCount() > 0) {
    StringGrid1->clearSelection();
    SetGridCell(0, 2);
    SetGridCell(0, 1);
  }
  LetMessagesRun();
}

void TForm1::erminaldatenImport1Click() {
  QuerySaveChanges();
  if (st.ProceedAllowed != 1) return;
  const QString path = ChooseImportFile(this);
  if (path.isEmpty()) return;
  LineList& imported = st.Lines.ImportLines;
  LineList& source = st.Lines.ImportSourceLines;
  imported.clear();
  source.clear();
  std::string data;
  if (!ReadFile(this, path, data)) return;
  logfile::SplitLinesInto(data, source);
  std::string().swap(data);
  logfile::BuildImportLines(source, imported);
  Release(source);
  if (imported.size() < 2) {
    ShowMessage(MsgKind::Information, QStringLiteral("Keine güligen Daten vorhanden!"), MsgButtons::Ok, this);
    return;
  }
  Release(st.Lines.EntryLines);
  st.Lines.RawLines = std::move(imported);
  imported.clear();
  st.EntryCount = static_cast<int32_t>(st.Lines.RawLines.size());
  BuildEntryList();
  if (st.Settings.OldestFirst == 1) ReverseEntryList();
  if (st.Lines.EntryLines.empty()) {
    // Every entry hidden by the settings: nothing counts as listed.
    st.EntryCount = 0;
    FillEntryGrid();
  } else if (st.Settings.DefaultFilterIndex != 0) {
    SelectListChoice(st.Settings.DefaultFilterIndex);
    FillEntryGrid();
    ApplyFilter();
  } else {
    FillEntryGrid();
  }
  st.DataUnsaved = 1;
  ShowEntryCount();
  st.CurrentLogType.assign(1, '3');
}
