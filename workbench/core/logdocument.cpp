#include "workbench/core/logdocument.h"

#include <QFileInfo>
#include <new>
#include <stdexcept>

#include "platform/core/files.h"
#include "workbench/core/categories.h"
#include "workbench/core/entrylist.h"

namespace {

// Frees a list's lines and its storage.
void Release(LineList& lines) { LineList().swap(lines); }

// Writes the lines (CR LF after each) through a temporary file, one line
// after the other; the target stays as it was on failure.
LogDocument::SaveResult WriteLines(const QString& path, const LineList& lines, int64_t& size) {
  files::SaveFile out(path);
  for (const std::string_view line : lines) {
    out.Write(line);
    out.Write("\r\n");
  }
  LogDocument::SaveResult r;
  r.ok = out.Commit(&r.reason);
  if (r.ok) size = out.Size();
  return r;
}

// Reads a log file into `raw` (checking its header first) and lists it into
// `entries`, all aside from the current log. NotALog and Loaded are the
// results to go on with; on any other the lists are empty.
logfile::LoadResult ReadAndList(const QString& path, const ProgramSettings& settings, LineList& raw, LineList& entries,
                                int32_t& hidden) {
  logfile::LoadOptions options;
  options.checkHeader = true;
  logfile::LoadResult r = logfile::LoadFile(path, raw, options);
  if (r.status == logfile::LoadStatus::Loaded && raw.size() >= static_cast<size_t>(INT32_MAX)) {
    // More lines than the entry count can hold.
    r.status = logfile::LoadStatus::TooLarge;
  }
  if (r.status == logfile::LoadStatus::Loaded) {
    try {
      hidden = entrylist::BuildEntryList(raw, static_cast<int64_t>(raw.size()), settings, entries);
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
  return r;
}

}  // namespace

void LogDocument::Clear() {
  Release(rawLines_);
  Release(entryLines_);
  ForgetListing();
  filePath_.clear();
  DeviceFields& d = device_;
  for (std::string* field : {&d.FirmwareVersion, &d.MemorySizeText, &d.DeviceSerial, &d.FlashSerial, &d.UserLogSizeText,
                             &d.MasterLogSizeText, &d.FlashReference, &d.ReadOutDate, &d.ReadOutTime})
    field->clear();
  fileSize_ = 0;
}

void LogDocument::ClearLines() {
  rawLines_.clear();
  entryLines_.clear();
}

void LogDocument::ForgetListing() {
  entryCount_ = 0;
  fileTitle_.clear();
}

LogDocument LogDocument::WithoutLines() const {
  LogDocument d;
  d.receiveLines_ = receiveLines_;
  d.fileTitle_ = fileTitle_;
  d.filePath_ = filePath_;
  d.fileSize_ = fileSize_;
  d.loadedHeaderCode_ = loadedHeaderCode_;
  d.logType_ = logType_;
  d.device_ = device_;
  d.entryCount_ = entryCount_;
  d.hiddenEntryCount_ = hiddenEntryCount_;
  d.unsaved_ = unsaved_;
  return d;
}

LogDocument::OpenResult LogDocument::Open(const QString& path, const ProgramSettings& settings) {
  // Read, split and list the new file aside: a file that cannot be read, is
  // too large or finds no memory changes nothing, and the current log
  // stays until the new one is there.
  LineList raw;
  LineList entries;
  int32_t hidden = 0;
  const logfile::LoadResult loaded = ReadAndList(path, settings, raw, entries, hidden);
  OpenResult r{loaded.status, loaded.fileSize, loaded.reason};
  if (loaded.status != logfile::LoadStatus::Loaded && loaded.status != logfile::LoadStatus::NotALog) return r;

  ForgetListing();
  Release(entryLines_);
  Release(rawLines_);
  loadedHeaderCode_ = loaded.headerCode;
  if (loaded.status == logfile::LoadStatus::NotALog) return r;

  rawLines_.swap(raw);
  fileSize_ = loaded.fileSize;
  entryLines_.swap(entries);
  hiddenEntryCount_ = hidden;
  entryCount_ = static_cast<int32_t>(entryLines_.size()) + 1;
  if (settings.OldestFirst == 1) ReverseEntries();
  fileTitle_ = logfile::FileTitleOf(path);
  filePath_ = QFileInfo(path).absoluteFilePath();
  logfile::ParseHeader(rawLines_[0], device_, logType_);
  // With every entry hidden by the settings the count stays 1 (the list
  // builder counts the header): the list choices still filter the log.
  return r;
}

LogDocument::ImportResult LogDocument::Import(const QString& path, const ProgramSettings& settings) {
  LineList source;
  LineList imported;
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
        hidden = entrylist::BuildEntryList(imported, static_cast<int64_t>(imported.size()), settings, entries);
    } catch (const std::bad_alloc&) {
      loaded.status = logfile::LoadStatus::NoMemory;
    }
  }
  Release(source);
  ImportResult r{loaded.status, false, loaded.fileSize, loaded.reason};
  if (loaded.status != logfile::LoadStatus::Loaded) return r;
  if (imported.size() < 2) {
    r.noValidData = true;
    return r;
  }
  rawLines_ = std::move(imported);
  entryLines_.swap(entries);
  hiddenEntryCount_ = hidden;
  entryCount_ = static_cast<int32_t>(entryLines_.size()) + 1;
  if (settings.OldestFirst == 1) ReverseEntries();
  // With every entry hidden by the settings the count stays 1, as after an
  // open: the default list choice and the user's choices filter the log.
  unsaved_ = true;
  logType_.assign(1, '3');
  return r;
}

bool LogDocument::AdoptReadOut(const std::string& header) {
  if (receiveLines_.empty()) return false;
  LineList raw;
  raw.reserve(receiveLines_.size() + 1, receiveLines_.byteSize() + header.size());
  raw.push_back(header);
  for (std::string_view l : receiveLines_) raw.push_back(l);
  rawLines_ = std::move(raw);
  receiveLines_.clear();
  entryCount_ = static_cast<int32_t>(rawLines_.size());
  return true;
}

void LogDocument::BuildEntryList(const ProgramSettings& settings) {
  hiddenEntryCount_ = entrylist::BuildEntryList(rawLines_, entryCount_, settings, entryLines_);
  entryCount_ = static_cast<int32_t>(entryLines_.size()) + 1;
}

void LogDocument::ApplyChoice(int choice, const ProgramSettings& settings) {
  entryCount_ = FilterEntries(rawLines_, choice, settings, entryLines_);
}

void LogDocument::ReverseEntries() { entrylist::ReverseLines(entryLines_); }

int32_t LogDocument::RecountListed() {
  entryCount_ = static_cast<int32_t>(entryLines_.size());
  return entryCount_;
}

LogDocument::SaveResult LogDocument::Save(const QString& path) {
  int64_t size = 0;
  SaveResult r = WriteLines(path, rawLines_, size);
  if (!r.ok) return r;
  fileTitle_ = logfile::FileTitleOf(path);
  unsaved_ = false;
  filePath_ = QFileInfo(path).absoluteFilePath();
  fileSize_ = size;
  return r;
}

LogDocument::SaveResult LogDocument::SaveRows(const QString& path, const std::vector<int>& rows) {
  LineList marked;
  if (!rawLines_.empty()) marked.push_back(rawLines_[0]);
  for (int row : rows)
    if (row >= 0 && static_cast<size_t>(row) < entryLines_.size())
      marked.push_back(entryLines_[static_cast<size_t>(row)]);
  int64_t size = 0;
  SaveResult r = WriteLines(path, marked, size);
  if (r.ok) fileSize_ = size;
  return r;
}
