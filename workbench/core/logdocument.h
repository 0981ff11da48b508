#pragma once
// The current log: its lines (line 0 the header, then the entries), the
// lines the grid lists, the file it came from or was saved to, its header
// fields and whether it holds data that exist nowhere else. Loading,
// importing, listing, the list choices and saving are operations of the
// document; they return what happened, and the window shows it.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "workbench/core/linelist.h"
#include "workbench/core/logfile.h"
#include "workbench/core/settings.h"

class LogDocument {
 public:
  // --- lines ------------------------------------------------------------------------
  // The whole log: line 0 the header, then the entries.
  const LineList& RawLines() const { return rawLines_; }
  // The listed lines (grid row r shows line r-1).
  const LineList& EntryLines() const { return entryLines_; }
  // The records of a read-out, collected until they are taken over.
  LineList& ReceiveLines() { return receiveLines_; }
  const LineList& ReceiveLines() const { return receiveLines_; }

  // --- the file ---------------------------------------------------------------------
  // The file's name without folder and extension (empty: none).
  const QString& FileTitle() const { return fileTitle_; }
  // The file's absolute path (empty: none).
  const QString& FilePath() const { return filePath_; }
  // The bytes last read or written.
  int64_t FileSize() const { return fileSize_; }
  // The first characters of line 0 of the last file opened.
  const std::string& LoadedHeaderCode() const { return loadedHeaderCode_; }
  // "1" user log, "2" master log, "3" terminal-data import.
  const std::string& LogType() const { return logType_; }
  void SetLogType(std::string type) { logType_ = std::move(type); }

  // The controller's system information, which are also the header fields.
  const DeviceFields& Device() const { return device_; }
  DeviceFields& Device() { return device_; }

  // --- counts and flags ------------------------------------------------------------
  // 0 after a list reset; after listing the number of listed entries plus 1;
  // after a list choice or a save the number listed.
  int32_t EntryCount() const { return entryCount_; }
  // True when entries are listed: a count above 0 and lines in the list. A
  // log whose entries the settings hide all counts 1 and lists none.
  bool ListsEntries() const { return entryCount_ > 0 && !entryLines_.empty(); }
  // The lines that the last list build hid for "Syn", "Status", "StAus" and
  // "Bedienterm".
  int32_t HiddenEntryCount() const { return hiddenEntryCount_; }
  // True while the log holds data that were not saved.
  bool Unsaved() const { return unsaved_; }
  void SetUnsaved(bool on) { unsaved_ = on; }

  // --- operations ------------------------------------------------------------------
  // "Neu": no lines, no file, no device texts (the program version and the
  // read-out limits stay).
  void Clear();
  // A list reset: nothing counts as listed, and the log has no file title.
  void ForgetListing();
  // Empties the log's and the list's lines; file and header fields stay.
  void ClearLines();

  // A document with this one's file, header fields, flags, counts and
  // read-out records, but without the log's and the list's lines: a new log
  // is opened into it aside, so that this document stays whole until the
  // new one is on screen, and comes back whole when showing it fails.
  LogDocument WithoutLines() const;

  // What opening a log file did.
  struct OpenResult {
    // Loaded: the file is the log now. NotALog: line 0 lacks the header
    // code; the log is empty. Any other: nothing changed.
    logfile::LoadStatus status = logfile::LoadStatus::ReadFailed;
    int64_t fileSize = 0;
    QString reason;  // the system's reason of a failed read
  };
  // Reads and lists the log file at `path` (checking its header first)
  // aside from the current log, which stays until the new one is there;
  // then takes it over: the listed entries (reversed when the settings say
  // oldest first), path, title, size and header fields. EntryCount is the
  // number listed plus 1, also when the settings hide every entry.
  OpenResult Open(const QString& path, const ProgramSettings& settings);

  // What importing a terminal-data file did.
  struct ImportResult {
    // Loaded with noValidData false: the import is the log now, unsaved,
    // log type "3". Loaded with noValidData: the file gave no entry and
    // nothing changed. Any other status: nothing changed.
    logfile::LoadStatus status = logfile::LoadStatus::ReadFailed;
    bool noValidData = false;
    int64_t fileSize = 0;
    QString reason;
  };
  ImportResult Import(const QString& path, const ProgramSettings& settings);

  // Takes over a read-out: `header`, then the received records, which are
  // emptied. EntryCount becomes the number of lines. False when no record
  // was received (nothing changes then).
  bool AdoptReadOut(const std::string& header);

  // Lists the entries of the log by the settings, newest first; EntryCount
  // becomes the number listed plus 1.
  void BuildEntryList(const ProgramSettings& settings);
  // Lists the entries of list choice `choice` (none: -1 lists nothing);
  // EntryCount becomes the number listed.
  void ApplyChoice(int choice, const ProgramSettings& settings);
  // Reverses the listed lines.
  void ReverseEntries();
  // EntryCount becomes the number of listed lines, which it returns.
  int32_t RecountListed();

  // What writing a file did.
  struct SaveResult {
    bool ok = false;
    QString reason;  // why it failed
  };
  // Writes the whole log to `path` (CR LF after each line) through a
  // temporary file; on success the file is the log's file and the log
  // counts as saved. On failure the target and the document stay as they
  // were.
  SaveResult Save(const QString& path);
  // Writes the header and the listed lines `rows` (0-based, in the order
  // given) to `path`; on success FileSize is the size written.
  SaveResult SaveRows(const QString& path, const std::vector<int>& rows);

 private:
  // Tests set up a log in any state through it.
  friend struct LogDocumentTestPeer;

  LineList rawLines_;
  LineList entryLines_;
  LineList receiveLines_;
  QString fileTitle_;
  QString filePath_;
  int64_t fileSize_ = 0;
  std::string loadedHeaderCode_;
  std::string logType_;
  DeviceFields device_;
  int32_t entryCount_ = 0;
  int32_t hiddenEntryCount_ = 0;
  bool unsaved_ = false;
};
