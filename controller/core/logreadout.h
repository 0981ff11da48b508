#pragma once
// The log read-out over the read-out port: the size query, the log command,
// the byte-wise reading with its STX/ETX framing, the watchdog, the abort
// and the range. No window: the kept records go to a RecordSink, the
// read-out window shows what this reports (Observer) and ends the read-out
// after Run returns; the boxes shown while reading goes on (an incomplete
// system information, the byte count) go through the DialogService here.
//
// The read-out port has the controller's line settings and read time-outs
// of its own: a one-byte read ends as soon as a byte came, or after 200 ms.
//
// Everything runs on the user-interface thread. While reading, pending
// messages run after every byte: through that, "Abbrechen" (Abort), the
// watchdog and painting run inside the reading, which they reach only
// through the flags here. The display is told at most every 50 ms.
//
// Port failures of the size query (ESerPort) are not caught; one while
// reading ends it like a silent line.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <string>
#include <string_view>

class DialogService;
class QWidget;
class TCustomSerPort;

namespace readout {

// The texts of the read-out (UTF-8).
inline constexpr const char* kMsgNoFlash = "Speicherkarte nicht vorhanden oder fehlerhaft,\rauslesen nicht möglich!";
inline constexpr const char* kMsgUnknownCommand = "Unbekannte Anweisung!";
inline constexpr const char* kMsgNoLogFile = "Keine Daten vorhanden,\rauslesen nicht möglich!";
inline constexpr const char* kMsgNoData = "Keine Daten vorhanden, \rAblaufchronistik auslesen nicht möglich!";
inline constexpr const char* kMsgIncomplete = "Hardwareinformation nicht vollständig,\rStandardwerte vorgesetzt!";
inline constexpr const char* kMsgConnectionLost = "Verbindung unterbrochen!";

inline constexpr char kStx = 2;
inline constexpr char kEtx = 3;
inline constexpr char kEsc = 27;
// The watchdog: a tick every 100 ms; 35 ticks without a byte end the reading.
inline constexpr int kTickMs = 100;
inline constexpr int32_t kIdleTickLimit = 35;
// The shortest time between two reports to the display.
inline constexpr int kDisplayIntervalMs = 50;
// How long the line may keep sending after an abort before it is purged.
inline constexpr int kDrainLimitMs = 2000;

struct Settings {
  int32_t commandDelay = 0;     // "Zähler 3": pause after a purge
  int32_t sizeDelay = 0;        // "Zähler 1": pause after the size command
  int64_t limitBytes = 153600;  // "Data 2" in bytes
  bool showByteCount = false;   // "Meldung 1": the "Logbytes" box
};

struct Request {
  bool master = false;                // the master log, else the user log
  std::string logSizeText;            // the log's size text of the system information
  int64_t logSize = 0;                // its value: the limit of a range
  bool systemInfoIncomplete = false;  // read up to the read-out limit
  bool range = false;                 // only bytes from..to of the log
  int32_t from = 0;
  int32_t to = 0;
};

// True when the request has no range, or a range within the log
// (0 <= from < to <= log size).
bool RangeFits(const Request& request);

enum class Outcome {
  InvalidRange,    // a range outside the log: nothing was sent
  Cancelled,       // aborted during the size query: no log command was sent
  SizeRefused,     // the size query ended the read-out (RefusalText)
  Complete,        // every expected byte came, or the range is done
  ConnectionLost,  // the watchdog fired or the line failed while reading
  Aborted,         // aborted while reading (one ESC was sent)
};

// What the display shows.
struct Progress {
  int32_t received = 0;  // non-zero bytes
  int32_t records = 0;   // line feeds
  int32_t maximum = 0;   // the progress maximum
};

class Observer {
 public:
  virtual ~Observer() = default;
  // The size query is done and the reading begins (its boxes come first).
  virtual void ReadingStarts() {}
  // The size query's log size, once it is known.
  virtual void SizeKnown(int32_t /*size*/) {}
  // The counts, at most every kDisplayIntervalMs while reading and once
  // when the reading ends.
  virtual void ShowProgress(const Progress& /*progress*/) {}
};

// Takes the kept records (without STX, ETX, CR and LF) in the order they
// came.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void Add(std::string_view record) = 0;
};

class LogReadOut {
 public:
  // `dialogs` shows the boxes, which `parent` owns.
  LogReadOut(TCustomSerPort& port, DialogService& dialogs, QWidget* parent = nullptr);
  LogReadOut(const LogReadOut&) = delete;
  LogReadOut& operator=(const LogReadOut&) = delete;

  void SetSettings(const Settings& settings) { settings_ = settings; }
  void SetObserver(Observer* observer) { observer_ = observer; }

  // The size query, then the reading: the kept records go to `records`.
  Outcome Run(const Request& request, RecordSink& records);

  // "Abbrechen", or the window closed. While the log comes in: one ESC,
  // then what the line still sends is read and dropped until it is quiet,
  // then the input is purged and the command delay paused; the reading
  // ends at its next test. Before that: no log command is sent. Only the
  // first call counts.
  void Abort();

  // Clears the counts and flags of the last run (Run starts with it).
  void Reset();

  // True from the log command until the reading ends.
  bool Reading() const { return reading_; }
  const QString& RefusalText() const { return refusal_; }

  // The counts of the last run.
  int32_t ExpectedByteCount() const { return expected_; }
  int32_t ReceivedByteCount() const { return received_; }
  int32_t EmptyReadCount() const { return emptyReads_; }
  int32_t RecordCount() const { return records_; }
  int32_t IdleTicks() const { return idleTicks_; }
  int32_t ProgressMaximum() const { return progressMax_; }
  bool UserAbortRequested() const { return abort_; }
  bool ConnectionLost() const { return lost_; }
  // How often the display was told (the last run).
  int32_t DisplayUpdates() const { return displayUpdates_; }

 private:
  Outcome QueryLogSize(const Request& request, RecordSink& records);
  Outcome ReadLogData(const Request& request, RecordSink& records);
  void Tick();
  void Report(bool force);

  TCustomSerPort& port_;
  DialogService& dialogs_;
  QWidget* parent_;
  Settings settings_;
  Observer* observer_ = nullptr;
  QTimer watchdog_;
  QElapsedTimer sinceReport_;
  QString refusal_;

  int32_t expected_ = 0;
  int32_t received_ = 0;
  int32_t emptyReads_ = 0;
  int32_t records_ = 0;
  int32_t rangeCount_ = 0;
  int32_t idleTicks_ = 0;
  int32_t progressMax_ = 0;
  int32_t displayUpdates_ = 0;
  uint8_t lastByte_ = 0;
  bool reading_ = false;
  bool abort_ = false;
  bool lost_ = false;
  bool escapeSent_ = false;
  bool dirty_ = false;  // counts changed since the last report
};

}  // namespace readout
