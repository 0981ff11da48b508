#pragma once
// Writable access to a log document's state, for setting up a test in a
// state that no file gives (a hundred thousand listed lines, a title
// without a file, a given entry count).

#include "workbench/core/logdocument.h"

struct LogDocumentTestPeer {
  explicit LogDocumentTestPeer(LogDocument& d)
      : RawLines(d.rawLines_),
        EntryLines(d.entryLines_),
        FileTitle(d.fileTitle_),
        FilePath(d.filePath_),
        FileSize(d.fileSize_),
        LogType(d.logType_),
        EntryCount(d.entryCount_),
        HiddenEntryCount(d.hiddenEntryCount_) {}
  LineList& RawLines;
  LineList& EntryLines;
  QString& FileTitle;
  QString& FilePath;
  int64_t& FileSize;
  std::string& LogType;
  int32_t& EntryCount;
  int32_t& HiddenEntryCount;
};
