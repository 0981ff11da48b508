// New, open, save, marked rows and the terminal-data import.
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTableView>
#include <new>
#include <set>
#include <stdexcept>

#include "platform/core/bytes.h"
#include "platform/core/dialogs.h"
#include "platform/core/eventguard.h"
#include "platform/core/filedialogs.h"
#include "platform/core/files.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/entrylist.h"
#include "workbench/core/logfile.h"
#include "workbench/ui/form1.h"

namespace {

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

// Tells why a file was not taken; true when it was read.
bool ReportLoad(TForm1* f, const QString& path, const logfile::LoadResult& r) {
  switch (r.status) {
    case logfile::LoadStatus::Loaded:
    case logfile::LoadStatus::NotALog:
      return true;
    case logfile::LoadStatus::TooLarge:
      ShowMessage(MsgKind::Error, logfile::TooLargeText(path, r.fileSize), MsgButtons::Ok, f);
      return false;
    case logfile::LoadStatus::NoMemory:
      ShowMessage(MsgKind::Error, logfile::NoMemoryText(path, r.fileSize), MsgButtons::Ok, f);
      return false;
    case logfile::LoadStatus::ReadFailed:
      break;
  }
  ShowMessage(MsgKind::Error, logfile::ReadErrorText(path, r.reason), MsgButtons::Ok, f);
  return false;
}

// Reads a log file into `raw` (checking its header first) and lists it into
// `entries` as BuildEntryList does, all aside from the current log; shows
// why when the file was not taken. NotALog and Loaded are the results the
// caller goes on with.
logfile::LoadResult LoadAndList(TForm1* f, const QString& path, LineList& raw, LineList& entries, int32_t& hidden) {
  logfile::LoadOptions options;
  options.checkHeader = true;
  logfile::LoadResult r = logfile::LoadFile(path, raw, options);
  if (r.status == logfile::LoadStatus::Loaded && raw.size() >= static_cast<size_t>(INT32_MAX)) {
    // More lines than the entry count can hold.
    r.status = logfile::LoadStatus::TooLarge;
  }
  if (r.status == logfile::LoadStatus::Loaded) {
    try {
      hidden = entrylist::BuildEntryList(raw, static_cast<int64_t>(raw.size()), f->st.Settings, entries);
    } catch (const std::bad_alloc&) {
      r.status = logfile::LoadStatus::NoMemory;
    } catch (const std::length_error&) {
      r.status = logfile::LoadStatus::NoMemory;
    }
  }
  if (r.status != logfile::LoadStatus::Loaded) {
    Release(raw);
    Release(entries);
  }
  ReportLoad(f, path, r);
  return r;
}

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
  // Read, split and list the new file aside: a file that cannot be read, is
  // too large or finds no memory changes nothing, and the current log
  // stays until the new one is there.
  LineList raw;
  LineList entries;
  int32_t hidden = 0;
  const logfile::LoadResult loaded = LoadAndList(this, path, raw, entries, hidden);
  if (loaded.status != logfile::LoadStatus::Loaded && loaded.status != logfile::LoadStatus::NotALog) return;
  const int64_t fileSize = loaded.fileSize;

  LetMessagesRun();
  st.LoadedHeaderCode.clear();
  ResetEntryGrid();
  Release(st.Lines.EntryLines);
  Release(st.Lines.RawLines);
  st.LoadedHeaderCode = loaded.headerCode;
  if (loaded.status == logfile::LoadStatus::NotALog) {
    ShowMessage(MsgKind::Error, QStringLiteral("Die geladene Datei ist keine\rgültige Ablaufchronistik Datei!"),
                MsgButtons::Ok, this);
    return;
  }
  st.Lines.RawLines.swap(raw);
  st.CurrentFileSize = fileSize;
  // What BuildEntryList does, with the list built above.
  st.Lines.EntryLines.swap(entries);
  st.HiddenEntryCount = hidden;
  st.EntryCount = static_cast<int32_t>(st.Lines.EntryLines.size()) + 1;
  SelectListChoice(st.Settings.DefaultFilterIndex);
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
  // The file's bytes become the storage of the import: room for the header
  // past them, so that no byte is copied.
  logfile::LoadOptions options;
  options.spareBytes = logfile::ImportHeader().size();
  logfile::LoadResult loaded = logfile::LoadFile(path, source, options);
  // The list too is built aside, so that running out of memory leaves the
  // current log as it is.
  LineList entries;
  int32_t hidden = 0;
  if (loaded.status == logfile::LoadStatus::Loaded) {
    try {
      logfile::BuildImportLines(source, imported);
      if (imported.size() >= static_cast<size_t>(INT32_MAX)) loaded.status = logfile::LoadStatus::TooLarge;
      if (imported.size() >= 2 && loaded.status == logfile::LoadStatus::Loaded)
        hidden = entrylist::BuildEntryList(imported, static_cast<int64_t>(imported.size()), st.Settings, entries);
    } catch (const std::bad_alloc&) {
      loaded.status = logfile::LoadStatus::NoMemory;
    }
  }
  Release(source);
  if (!ReportLoad(this, path, loaded)) {
    Release(imported);
    return;
  }
  if (imported.size() < 2) {
    ShowMessage(MsgKind::Information, QStringLiteral("Keine güligen Daten vorhanden!"), MsgButtons::Ok, this);
    return;
  }
  st.Lines.RawLines = std::move(imported);
  imported.clear();
  // What BuildEntryList does, with the list built above.
  st.Lines.EntryLines.swap(entries);
  Release(entries);
  st.HiddenEntryCount = hidden;
  st.EntryCount = static_cast<int32_t>(st.Lines.EntryLines.size()) + 1;
  SelectListChoice(st.Settings.DefaultFilterIndex);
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
