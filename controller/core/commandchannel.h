#pragma once
// The command channel to the controller over the main window's port: the
// command step that every command uses, the reply tables, the connection
// probe, the system-information query and cut, and the steps of the
// delete, restart and flash-change commands. Headless: the messages go
// through the DialogService, pending window messages run through the
// application object of QtCore. The commands built on it, and their results,
// are DeviceCommands (devicecommands.h).
//
// Commands are ASCII and end "\r\n"; every reply ends "\r\n\n". Replies are
// read with a fixed count and end when that count came or the port's read
// time-out ran out (1 ms per requested byte on the command port), so a
// reply is whatever arrived in that time. Replies are compared as whole
// texts, terminator included; a reply that matches no entry of a command's
// table counts as no answer.
//
// Port failures (ESerPort) are not caught here; they reach the caller.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/dialogs.h"

class DialogService;
class QWidget;
class TCustomSerPort;

namespace controller {

// --- commands and replies --------------------------------------------------------
inline constexpr std::string_view kCmdAttention = "at\r\n";
inline constexpr std::string_view kCmdCompany = "at+company\r\n";
inline constexpr std::string_view kCmdSysInfo = "at+sysinfo\r\n";
inline constexpr std::string_view kCmdLogDelete = "at+logdelete\r\n";
inline constexpr std::string_view kCmdLogRestart = "at+reset\r\n";
// The flash change carries the fixed device password.
inline constexpr std::string_view kCmdFlashChange = "at+diskchange 4Hn7QWd2\r\n";

inline constexpr std::string_view kReplyOk = "OK\r\n\n";
inline constexpr std::string_view kReplyGreeting = "R.Kaltoren\r\n\n";
inline constexpr std::string_view kReplyFlashNotPresent = "ERROR: FLASH NOT PRESENT!!!\r\n\n";
inline constexpr std::string_view kReplyWrongPassword = "ERROR: WRONG PASSWORD!!!\r\n\n";
inline constexpr std::string_view kReplyNoUserLog = "ERROR: NO LOG.TXT ON FLASH!!!\r\n\n";
inline constexpr std::string_view kReplyNoMasterLog = "ERROR: NO MASTERLOG ON FLASH!!!\r\n\n";
inline constexpr std::string_view kReplyUnknownCommand = "ERROR: UNKNOWN COMMAND!!!\r\n\n";
inline constexpr std::string_view kReplyError = "ERROR\r\n\n";

// Bytes requested for a reply.
inline constexpr int32_t kReplyReadCount = 100;
// A complete system information: 60 characters of fields and "\r\n\n".
inline constexpr size_t kSystemInfoReplyLength = 63;

// --- reply tables ----------------------------------------------------------------

// What the program says to one reply.
struct ReplyMessage {
  std::string_view reply;  // whole reply, terminator included
  MsgKind kind;
  const char* text;  // UTF-8
};

// A command's replies and the message for every other reply (no answer).
struct ReplyTable {
  std::span<const ReplyMessage> entries;
  ReplyMessage noAnswer;
};

// The entry whose reply is the whole `reply`, else the table's no-answer
// entry.
const ReplyMessage& LookUpReply(const ReplyTable& table, std::string_view reply);
// Shows the message of `reply` (an [OK] box).
void ReportReply(DialogService& dialogs, const ReplyTable& table, std::string_view reply, QWidget* parent);

// The replies to "at+logdelete" and to "at+diskchange".
const ReplyTable& LogDeleteReplies();
const ReplyTable& FlashChangeReplies();

// --- pauses and pending messages ------------------------------------------------------

// Sleeps `ms` milliseconds when that is above 0.
void Pause(int32_t ms);
// Lets pending window messages run (when an application object exists).
void ProcessMessages();

// --- the command step -----------------------------------------------------------------

// One port and the pause that comes before every command ("Zähler 3").
class CommandChannel {
 public:
  // `dialogs` shows the step's messages, owned by `parent`.
  CommandChannel(TCustomSerPort& port, int32_t commandDelay, DialogService& dialogs, QWidget* parent = nullptr)
      : port_(port), commandDelay_(commandDelay), dialogs_(dialogs), parent_(parent) {}

  // Purges input and output, then pauses the command delay.
  void PurgeAndPause();
  // The command step without a read: purge, pause, write.
  void Send(std::string_view command);
  // Reads up to `count` bytes with the port's time-out.
  std::string Read(int32_t count = kReplyReadCount);
  // The command step with a read: purge, pause, write, read `count` bytes.
  std::string Exchange(std::string_view command, int32_t count = kReplyReadCount);

  TCustomSerPort& Port() const { return port_; }
  int32_t CommandDelay() const { return commandDelay_; }
  // The service that shows the message boxes, and the window that owns them.
  DialogService& Dialogs() const { return dialogs_; }
  QWidget* Parent() const { return parent_; }

 private:
  TCustomSerPort& port_;
  int32_t commandDelay_;
  DialogService& dialogs_;
  QWidget* parent_;
};

// --- connection probe -------------------------------------------------------------------

inline constexpr const char* kMsgNoAnswer = "Keine Antwort vom Ablaufchronistik, \rbitte Verbindung überprüfen!";
inline constexpr const char* kMsgWrongFirmware =
    "Falsche Firmware Version,\rKeine Kommunikation mit Ablaufchronistik möglich!";

// "at" (repeated once when not answered "OK"), then "at+company", which
// must be answered by the greeting (no repeat). True after the full
// handshake; otherwise the error box has been shown and pending messages
// have run.
bool ProbeDevice(CommandChannel& channel);

// --- system information -----------------------------------------------------------------

// The controller's system information, as texts of their fixed capacities
// (Windows-1252 bytes), and the two log sizes as numbers.
struct SystemInfoFields {
  std::string DeviceSerial;       // 4
  std::string MemorySizeText;     // 10, bytes
  std::string FirmwareVersion;    // 12 (6 used)
  std::string FlashSerial;        // 10
  std::string UserLogSizeText;    // 10, bytes
  std::string MasterLogSizeText;  // 10, bytes
  std::string FlashReference;     // 10
  int32_t UserLogSize = 0;
  int32_t MasterLogSize = 0;
};

// The values the fields take when a query starts.
SystemInfoFields SystemInfoBeforeQuery();
// Cuts a reply, without its line ends and NUL bytes (the terminator of a
// short reply included), at the fixed positions (serial 1-4, memory 5-14, firmware
// 15-20, flash serial 21-30, user log 31-40, master log 41-50, flash
// reference 51-60): the two sizes are the decimal values of their
// positions (0 when not a number); then every empty field takes its
// fallback, and a size text that begins "ERROR" becomes "0000000000".
SystemInfoFields CutSystemInfo(std::string_view reply);
// True when the reply has all 63 characters.
inline bool IsSystemInfoComplete(std::string_view reply) { return reply.size() >= kSystemInfoReplyLength; }

struct SystemInfoSettings {
  int32_t readCount = 100;  // "Portdata"
  int32_t delay = 10;       // "Zähler 2", pause after the query
  bool showReply = false;   // "Meldung 2"
};

// "at+sysinfo", read `readCount` bytes; a short reply is asked for once
// more and the second one kept. Shows the raw reply when asked to, lets
// pending messages run, pauses, lets them run again. Returns the reply.
std::string ReadSystemInfo(CommandChannel& channel, const SystemInfoSettings& settings);

// --- device commands ------------------------------------------------------------------------

inline constexpr const char* kAskDelete1 = "Tagebuch löschen?";
inline constexpr const char* kAskDelete2 = "Sind Sie sicher?\ralle Daten werden unwiderruflich gelöscht!";
inline constexpr const char* kAskRestart1 = "Tagebuch neu starten ?";
inline constexpr const char* kAskRestart2 = "Sind Sie sicher?\rDas Tagebuch wird neu gestartet!";
inline constexpr const char* kAskFlashChange =
    "Funktion nur bei Verbindung mit Ablaufchronistik möglich\rbesteht Verbindung zum Tagebuch?";

// The two confirmations of a command; true only when both are answered
// Yes (the second is not asked after a No).
bool ConfirmTwice(DialogService& dialogs, const char* first, const char* second, QWidget* parent);

// After "at+logdelete" was written: pause 10 ms, let pending messages run,
// purge, pause the command delay, read 100 bytes and report the reply.
// Whatever came before the purge is lost.
void CheckDeleteReply(CommandChannel& channel);

// Lets pending messages run, sends the flash change, reports its reply and
// lets pending messages run again.
void SendFlashChange(CommandChannel& channel);

}  // namespace controller
