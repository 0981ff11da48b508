#include "controller/core/logreadout.h"

#include <algorithm>

#include "controller/core/commandchannel.h"
#include "platform/core/bytes.h"
#include "platform/core/dialogs.h"
#include "serialport/core/serport.h"

namespace readout {

bool RangeFits(const Request& r) { return !r.range || (r.from >= 0 && r.from < r.to && r.to <= r.logSize); }

LogReadOut::LogReadOut(TCustomSerPort& port, DialogService& dialogs, QWidget* parent)
    : port_(port), dialogs_(dialogs), parent_(parent) {
  watchdog_.setInterval(kTickMs);
  QObject::connect(&watchdog_, &QTimer::timeout, [this] { Tick(); });
}

void LogReadOut::Reset() {
  abort_ = false;
  lost_ = false;
  escapeSent_ = false;
  dirty_ = false;
  refusal_.clear();
  expected_ = received_ = emptyReads_ = records_ = rangeCount_ = idleTicks_ = progressMax_ = displayUpdates_ = 0;
  lastByte_ = 0;
}

Outcome LogReadOut::Run(const Request& request, RecordSink& records) {
  Reset();
  if (!RangeFits(request)) return Outcome::InvalidRange;
  return QueryLogSize(request, records);
}

Outcome LogReadOut::QueryLogSize(const Request& request, RecordSink& records) {
  port_.ClearBuffer(true, true);
  controller::Pause(settings_.commandDelay);
  expected_ = 0;
  controller::ProcessMessages();
  if (abort_ || !port_.Connected()) return Outcome::Cancelled;  // "Abbrechen" meanwhile

  const int32_t size = bytes::ToIntDef(request.logSizeText, 0);
  port_.WriteStr(request.master ? "at+masterlogsize 1\r\n" : "at+logsize 1\r\n");
  std::string reply;
  port_.ReadStr(reply, controller::kReplyReadCount);
  controller::Pause(settings_.sizeDelay);
  if (observer_) observer_->SizeKnown(size);

  // Only the errors count; any other reply lets the read-out go on.
  const char* refusal = nullptr;
  if (reply == controller::kReplyError || reply == controller::kReplyFlashNotPresent)
    refusal = kMsgNoFlash;
  else if (reply == controller::kReplyUnknownCommand)
    refusal = kMsgUnknownCommand;
  else if (reply == controller::kReplyNoUserLog)
    refusal = kMsgNoLogFile;
  else if (size < 1)
    refusal = kMsgNoData;
  if (refusal) {
    refusal_ = QString::fromUtf8(refusal);
    return Outcome::SizeRefused;
  }
  expected_ = bytes::ClampToInt32(std::min<int64_t>(size, settings_.limitBytes));
  return ReadLogData(request, records);
}

Outcome LogReadOut::ReadLogData(const Request& request, RecordSink& records) {
  if (observer_) observer_->ReadingStarts();
  received_ = 0;
  records_ = 0;
  rangeCount_ = 0;
  if (request.systemInfoIncomplete) {
    expected_ = bytes::ClampToInt32(settings_.limitBytes);
    dialogs_.message(MsgKind::Warning, QString::fromUtf8(kMsgIncomplete), MsgButtons::Ok, parent_);
  }
  progressMax_ = expected_;
  if (request.range) {
    expected_ = bytes::ClampToInt32(request.logSize - request.from);
    progressMax_ = std::min(request.to - request.from, expected_);
  }
  if (observer_) observer_->ShowProgress({0, 0, progressMax_});

  std::string line;
  try {
    port_.ClearBuffer(true, true);
    controller::Pause(settings_.commandDelay);
    port_.Buffer().SetInputSize(bytes::ClampToInt32(int64_t{progressMax_} + 1024));
    controller::Pause(settings_.sizeDelay);
    if (settings_.showByteCount)
      dialogs_.message(MsgKind::Information, QStringLiteral("Logbytes: ") + QString::number(expected_), MsgButtons::Ok,
                       parent_);
    // "Abbrechen" or the window closed while a box was open.
    if (abort_ || !port_.Connected()) return Outcome::Cancelled;

    // The watchdog counts from the log command on: however long a box
    // above stayed open, the line has had no reason to send yet.
    idleTicks_ = 0;
    lastByte_ = 0;
    watchdog_.start();
    reading_ = true;
    sinceReport_.start();
    port_.WriteStr(std::string(request.master ? "at+masterlogtype " : "at+logtype ") + std::to_string(expected_) +
                   "\r\n");

    emptyReads_ = 0;
    for (;;) {
      // A closed window has closed the port.
      if (abort_ || lost_ || !port_.Connected()) break;
      lastByte_ = 0;
      char byte = 0;
      if (port_.Read(&byte, 1) == 1) lastByte_ = static_cast<uint8_t>(byte);
      if (lastByte_ == 0) {
        ++emptyReads_;
      } else {
        line += byte;
        if (byte == '\n') {
          ++records_;
          const size_t n = line.size();
          if (n >= 4 && line[0] == kStx && line[n - 3] == kEtx) records.Add(std::string_view(line).substr(1, n - 4));
          line.clear();
        }
        idleTicks_ = 0;
        ++received_;
        if (request.range) ++rangeCount_;
        dirty_ = true;
      }
      controller::ProcessMessages();
      Report(false);
      if (request.range && rangeCount_ == progressMax_ && !escapeSent_ && !abort_ && port_.Connected()) {
        const char esc = kEsc;
        port_.Write(&esc, 1);
        port_.Write(&esc, 1);
        escapeSent_ = true;
        controller::ProcessMessages();
      }
      if (lost_ || received_ >= expected_ || abort_ || escapeSent_ || int64_t{emptyReads_} + received_ >= expected_)
        break;
    }
  } catch (const ESerPort&) {
    // The line is gone (cable pulled): as with a silent controller, what
    // came so far is kept.
    if (!abort_) lost_ = true;
  }
  watchdog_.stop();
  reading_ = false;
  Report(true);
  if (abort_) return Outcome::Aborted;
  if (lost_) return Outcome::ConnectionLost;
  return Outcome::Complete;
}

void LogReadOut::Tick() {
  if (lastByte_ == 0) ++idleTicks_;
  if (idleTicks_ < kIdleTickLimit) return;
  watchdog_.stop();
  lost_ = true;
}

void LogReadOut::Report(bool force) {
  if (!observer_) return;
  if (!force && (!dirty_ || sinceReport_.elapsed() < kDisplayIntervalMs)) return;
  dirty_ = false;
  sinceReport_.restart();
  ++displayUpdates_;
  observer_->ShowProgress({received_, records_, progressMax_});
}

void LogReadOut::Abort() {
  if (abort_) return;
  abort_ = true;
  if (!reading_) return;
  try {
    if (!port_.Connected()) return;
    const char esc = kEsc;
    port_.Write(&esc, 1);
    // What was on its way when the controller stopped is read and dropped,
    // so the next command finds a quiet line. Only the input is purged: a
    // purge of the output could take the ESC back before it left.
    QElapsedTimer draining;
    draining.start();
    char drop[256];
    while (draining.elapsed() < kDrainLimitMs && port_.Read(drop, sizeof drop) > 0) {
    }
    port_.ClearBuffer(true, false);
    controller::Pause(settings_.commandDelay);
  } catch (const ESerPort&) {
    // The line is gone; the reading ends all the same.
  }
}

}  // namespace readout
