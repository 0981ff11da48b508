/*
 * Each command builds a fresh CommandChannel from the port, the dialogs and the settings read at
 * that moment, so a changed command delay applies from the next command on. Probe keeps its result
 * in probeOk_. QuerySystemInfo keeps the cut fields, and UpdateMemoryFigures later turns those
 * into memory figures, so it needs a query first.
 */
#include "controller/core/devicecommands.h"

#include <QString>
#include <utility>

#include "platform/core/bytes.h"
#include "platform/core/dialogs.h"

namespace controller {

namespace {

constexpr int32_t kBytesPerMb = 1048576;

}  // namespace

DeviceCommands::DeviceCommands(TCustomSerPort& port, SettingsSource settings, DialogService& dialogs, QWidget* parent)
    : port_(port), settings_(std::move(settings)), dialogs_(dialogs), parent_(parent) {}

// settings_ is called for each channel, so the settings are read anew every time.
CommandChannel DeviceCommands::Channel() const { return {port_, settings_().commandDelay, dialogs_, parent_}; }

bool DeviceCommands::Probe() {
  probeOk_ = false;
  CommandChannel channel = Channel();
  probeOk_ = ProbeDevice(channel);
  return probeOk_;
}

void DeviceCommands::QuerySystemInfo() {
  systemInfoIncomplete_ = false;
  // Resetting before the port is used means a port failure that propagates leaves dashes, not the
  // previous device's values.
  systemInfo_ = SystemInfoBeforeQuery();
  const SystemInfoSettings readSettings = settings_().systemInfo;
  CommandChannel channel = Channel();
  const std::string reply = ReadSystemInfo(channel, readSettings);
  systemInfoIncomplete_ = !IsSystemInfoComplete(reply);
  systemInfo_ = CutSystemInfo(reply);
}

void DeviceCommands::DeleteLog() {
  if (!Probe()) return;
  if (!ConfirmTwice(dialogs_, kAskDelete1, kAskDelete2, parent_)) return;
  Channel().Send(kCmdLogDelete);  // no password
  CommandChannel channel = Channel();
  CheckDeleteReply(channel);
}

void DeviceCommands::RestartLog() {
  if (!Probe()) return;
  if (!ConfirmTwice(dialogs_, kAskRestart1, kAskRestart2, parent_)) return;
  Channel().Send(kCmdLogRestart);  // no reply is read
}

void DeviceCommands::AskAndChangeFlashMemory() {
  if (dialogs_.message(MsgKind::Confirmation, QString::fromUtf8(kAskFlashChange), MsgButtons::YesNo, parent_) !=
      MsgResult::Yes)
    return;
  // The chord's own probe; the change probes once more before its command.
  ProcessMessages();
  // The flash change probes twice: here and again in ChangeFlashMemory.
  if (!Probe()) return;
  ChangeFlashMemory();
}

void DeviceCommands::ChangeFlashMemory() {
  if (!Probe()) {
    ProcessMessages();
    return;
  }
  CommandChannel channel = Channel();
  SendFlashChange(channel);
}

bool DeviceCommands::UpdateMemoryFigures() {
  const int32_t userLog = bytes::ToIntDef(systemInfo_.UserLogSizeText, 0);
  const int32_t masterLog = bytes::ToIntDef(systemInfo_.MasterLogSizeText, 0);
  const int32_t total = bytes::ToIntDef(systemInfo_.MemorySizeText, 0);
  // For example, "0016777216" gives 16777216 / 1048576 = 16; this is set even when the method then
  // returns false.
  memorySizeMb_ = total / kBytesPerMb;
  if (userLog < 0 || masterLog < 0) return false;
  totalMemoryBytes_ = total;
  // This is computed in 64 bits before clamping. For example, 16777216 - 98304 - 65536 = 16613376
  // bytes free.
  freeMemoryBytes_ = bytes::ClampToInt32(int64_t{total} - userLog - masterLog);
  return true;
}

}  // namespace controller
