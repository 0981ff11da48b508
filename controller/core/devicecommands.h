#pragma once
// The commands that the service technician gives the controller from the
// main window: connection probe, system information, delete and restart of
// the device log, flash-memory change, and the memory figures of the
// hardware information. Each command speaks through the command channel
// and asks and reports through the DialogService; the results stay here
// and are read through the methods below. Headless: no widgets, the parent
// window is only handed to the message boxes.
//
// Port failures (ESerPort) are not caught here; they reach the caller.

#include <cstdint>
#include <functional>

#include "controller/core/commandchannel.h"

class DialogService;
class QWidget;
class TCustomSerPort;

namespace controller {

// The settings a command reads when it starts.
struct DeviceCommandSettings {
  int32_t commandDelay = 0;  // "Zähler 3", the pause before every command
  SystemInfoSettings systemInfo;
};

class DeviceCommands {
 public:
  using SettingsSource = std::function<DeviceCommandSettings()>;

  // `settings` is asked whenever a command starts, so changed settings
  // apply to the next command; `dialogs` shows the message boxes, which
  // `parent` owns.
  DeviceCommands(TCustomSerPort& port, SettingsSource settings, DialogService& dialogs, QWidget* parent = nullptr);
  DeviceCommands(const DeviceCommands&) = delete;
  DeviceCommands& operator=(const DeviceCommands&) = delete;
  // The window that owns the message boxes from now on.
  void SetParent(QWidget* parent) { parent_ = parent; }

  // --- commands -----------------------------------------------------------------
  // The connection probe ("at", "at+company"); reports a failure itself.
  // Returns ProbeOk().
  bool Probe();
  // "at+sysinfo": SystemInfo() holds the start values while the query
  // runs, then the cut reply; SystemInfoIncomplete() tells whether the
  // reply was short.
  void QuerySystemInfo();
  // Probe, two confirmations, "at+logdelete" (no password) and the
  // controller's reply as a message.
  void DeleteLog();
  // Probe, two confirmations, "at+reset"; no reply is read.
  void RestartLog();
  // Ctrl+C: the question whether the cable is on the controller, the
  // probe, and when it went through the flash-memory change (which probes
  // again: the controller sees two probes before "at+diskchange").
  void AskAndChangeFlashMemory();
  // The flash-memory change: probe, then "at+diskchange" with the
  // controller's password and its reply as a message.
  void ChangeFlashMemory();
  // The memory figures from the last system information. False when a log
  // size is negative: the total and the free bytes then keep their values.
  bool UpdateMemoryFigures();

  // --- results ------------------------------------------------------------------
  // True when the last probe went through the whole handshake.
  bool ProbeOk() const { return probeOk_; }
  // True when the last system-information reply had fewer than 63 characters.
  bool SystemInfoIncomplete() const { return systemInfoIncomplete_; }
  // The caller has dealt with an incomplete system information.
  void ClearSystemInfoIncomplete() { systemInfoIncomplete_ = false; }
  // The fields of the last system information.
  const SystemInfoFields& SystemInfo() const { return systemInfo_; }
  // The memory size in whole megabytes, the memory in bytes and what the two
  // logs leave of it (negative when they claim more than there is).
  int32_t MemorySizeMb() const { return memorySizeMb_; }
  int64_t TotalMemoryBytes() const { return totalMemoryBytes_; }
  int32_t FreeMemoryBytes() const { return freeMemoryBytes_; }

 private:
  // A channel with the command delay as it is now.
  CommandChannel Channel() const;

  TCustomSerPort& port_;
  SettingsSource settings_;
  DialogService& dialogs_;
  QWidget* parent_;

  bool probeOk_ = false;
  bool systemInfoIncomplete_ = false;
  SystemInfoFields systemInfo_;
  int32_t memorySizeMb_ = 0;
  int64_t totalMemoryBytes_ = 0;
  int32_t freeMemoryBytes_ = 0;
};

}  // namespace controller
