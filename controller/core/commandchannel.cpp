/*
 * Every command goes through Send, which purges both port buffers and pauses the command delay
 * before writing; Exchange adds a fixed-count read. The reply tables are static spans of exact
 * reply texts with a no-answer fallback. The probe, the system-information query and the delete
 * and flash-change steps are built on that step. They show their results through the dialog
 * service and let pending messages run between steps.
 */
#include "controller/core/commandchannel.h"

#include <QCoreApplication>
#include <QThread>
#include <array>

#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "serialport/core/serport.h"

namespace controller {

namespace {

// The tables and message constants hold UTF-8 bytes as const char*, so every text shown in a box
// passes through here.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Every reply text includes the "\r\n\n" terminator, so a reply cut short by the read time-out
// (say "OK\r\n") matches no entry.
constexpr std::array kLogDeleteEntries{
    ReplyMessage{kReplyOk, MsgKind::Information, "Ablaufchronistik wurde gelöscht!"},
    ReplyMessage{kReplyFlashNotPresent, MsgKind::Error, "Ablaufchronistik löschen fehlgeschlagen!"},
    ReplyMessage{kReplyWrongPassword, MsgKind::Error,
                 "Falsches Passwort eingegeben, \rAblaufchronistik löschen nicht möglich!"},
    ReplyMessage{kReplyNoUserLog, MsgKind::Error, "Tagebuch kann nicht gelöscht werden, \rKeine Einträge vorhanden!"},
    ReplyMessage{kReplyNoMasterLog, MsgKind::Error,
                 "Masterlog kann nicht gelöscht werden, \rKeine Einträge vorhanden!"},
    ReplyMessage{kReplyUnknownCommand, MsgKind::Error, "Unbekannte Anweisung!"},
};

// Replies missing from this table, such as kReplyNoUserLog, fall to the no-answer message after a
// flash change.
constexpr std::array kFlashChangeEntries{
    ReplyMessage{kReplyOk, MsgKind::Information, "Neuer Flashspeicher akzeptiert!"},
    ReplyMessage{kReplyWrongPassword, MsgKind::Error, "Falsches Passwort, Flashwechsel nicht akzeptiert!"},
    ReplyMessage{kReplyFlashNotPresent, MsgKind::Error, "Kein Flashspeicher vorhanden!"},
};

// A field of the reply, or `fallback` when it is empty.
std::string FieldOr(std::string_view reply, int position, int length, const char* fallback) {
  // Only emptiness triggers the fallback; a non-empty field is returned whatever its content.
  std::string field = bytes::Field(reply, position, length);
  return field.empty() ? std::string(fallback) : field;
}

// A size text: empty or beginning with "ERROR" gives "0000000000".
std::string SizeText(std::string_view reply, int position) {
  std::string field = bytes::Field(reply, position, 10);
  // compare clamps to the field's size, so a short field like "ERR" does not match and is kept;
  // "ERROR12345" becomes "0000000000".
  return field.empty() || field.compare(0, 5, "ERROR") == 0 ? std::string("0000000000") : field;
}

}  // namespace

// --- reply tables ---------------------------------------------------------------------

const ReplyMessage& LookUpReply(const ReplyTable& table, std::string_view reply) {
  // A linear search in which the first exact match wins. An empty reply from a silent port never
  // matches, because only `entries` are searched.
  for (const ReplyMessage& entry : table.entries)
    if (entry.reply == reply) return entry;
  return table.noAnswer;
}

// Exactly one OK box is shown for every reply, matched or not.
void ReportReply(DialogService& dialogs, const ReplyTable& table, std::string_view reply, QWidget* parent) {
  const ReplyMessage& m = LookUpReply(table, reply);
  dialogs.message(m.kind, Text(m.text), MsgButtons::Ok, parent);
}

const ReplyTable& LogDeleteReplies() {
  // The function-local static is built on first use; its span refers to the namespace-scope array,
  // which lives for the whole program.
  static const ReplyTable table{kLogDeleteEntries, {{}, MsgKind::Error, "Keine Rückmeldung vom Ablaufchronistik!"}};
  return table;
}

const ReplyTable& FlashChangeReplies() {
  static const ReplyTable table{kFlashChangeEntries, {{}, MsgKind::Error, "Keine Rückmeldung auf Befehl!"}};
  return table;
}

// --- pauses -----------------------------------------------------------------------------

void Pause(int32_t ms) {
  // A zero or negative delay skips the sleep; otherwise the calling thread blocks for the whole
  // pause.
  if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void ProcessMessages() {
  // The guard lets the headless steps run without an application object.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// --- the command step --------------------------------------------------------------------

void CommandChannel::PurgeAndPause() {
  // Leftover bytes of an earlier reply would otherwise prefix the next reply and break the
  // whole-text comparison.
  port_.ClearBuffer(true, true);
  Pause(commandDelay_);
}

void CommandChannel::Send(std::string_view command) {
  PurgeAndPause();
  port_.WriteStr(std::string(command));
}

std::string CommandChannel::Read(int32_t count) {
  std::string reply;
  // The result holds at most `count` bytes and is shorter when the time-out ends the read first.
  port_.ReadStr(reply, count);
  return reply;
}

std::string CommandChannel::Exchange(std::string_view command, int32_t count) {
  Send(command);
  return Read(count);
}

// --- connection probe ----------------------------------------------------------------------

bool ProbeDevice(CommandChannel& channel) {
  std::string reply = channel.Exchange(kCmdAttention);
  // Only "at" gets a second try; "at+company" below is sent once.
  if (reply != kReplyOk) reply = channel.Exchange(kCmdAttention);
  if (reply != kReplyOk) {
    channel.Dialogs().message(MsgKind::Error, Text(kMsgNoAnswer), MsgButtons::Ok, channel.Parent());
    ProcessMessages();
    return false;
  }
  // The greeting must match exactly, terminator included.
  if (channel.Exchange(kCmdCompany) == kReplyGreeting) return true;
  channel.Dialogs().message(MsgKind::Error, Text(kMsgWrongFirmware), MsgButtons::Ok, channel.Parent());
  ProcessMessages();
  return false;
}

// --- system information ----------------------------------------------------------------------

SystemInfoFields SystemInfoBeforeQuery() {
  SystemInfoFields f;
  // Dashes mark "not yet queried", unlike the question-mark fallbacks that CutSystemInfo uses for
  // empty fields.
  f.DeviceSerial = "----";
  f.MemorySizeText = "----------";
  f.FirmwareVersion = "------";
  f.FlashSerial = "----------";
  f.FlashReference = "----------";
  return f;
}

SystemInfoFields CutSystemInfo(std::string_view raw) {
  // The terminator of a short reply, and any other line end or NUL byte,
  // would land in a field and later split the log header.
  std::string reply;
  reply.reserve(raw.size());
  // For a complete 63-byte reply, dropping the terminator leaves exactly 60 characters, so
  // positions 1 to 60 cover the fields.
  for (const char c : raw)
    if (c != '\r' && c != '\n' && c != '\0') reply += c;
  SystemInfoFields f;
  f.DeviceSerial = FieldOr(reply, 1, 4, "????");
  f.MemorySizeText = FieldOr(reply, 5, 10, "??????????");
  f.FirmwareVersion = FieldOr(reply, 15, 6, "V ?.??");
  f.FlashSerial = FieldOr(reply, 21, 10, "??????????");
  // The numbers come from the raw fields, so an "ERROR" size gives the number 0 while its text
  // becomes zeros below.
  f.UserLogSize = bytes::ToIntDef(bytes::FieldView(reply, 31, 10), 0);
  f.MasterLogSize = bytes::ToIntDef(bytes::FieldView(reply, 41, 10), 0);
  f.UserLogSizeText = SizeText(reply, 31);
  f.MasterLogSizeText = SizeText(reply, 41);
  f.FlashReference = FieldOr(reply, 51, 10, "0000000000");
  return f;
}

std::string ReadSystemInfo(CommandChannel& channel, const SystemInfoSettings& settings) {
  std::string reply = channel.Exchange(kCmdSysInfo, settings.readCount);
  // The second reply is kept even if it is shorter than the first, and it is not checked again.
  if (!IsSystemInfoComplete(reply)) reply = channel.Exchange(kCmdSysInfo, settings.readCount);
  // The count shown is the raw byte count, terminator included.
  if (settings.showReply)
    channel.Dialogs().message(MsgKind::Information,
                              QStringLiteral("Sysinfo: ") + cp1252::ToQString(reply) + QLatin1Char('\r') +
                                  QString::number(reply.size()) + QStringLiteral(" empfangene Zeichen"),
                              MsgButtons::Ok, channel.Parent());
  ProcessMessages();
  Pause(settings.delay);
  ProcessMessages();
  return reply;
}

// --- device commands -----------------------------------------------------------------------------

bool ConfirmTwice(DialogService& dialogs, const char* first, const char* second, QWidget* parent) {
  // Any answer but Yes, including closing the box, ends the confirmation.
  if (dialogs.message(MsgKind::Confirmation, Text(first), MsgButtons::YesNo, parent) != MsgResult::Yes) return false;
  return dialogs.message(MsgKind::Confirmation, Text(second), MsgButtons::YesNo, parent) == MsgResult::Yes;
}

void CheckDeleteReply(CommandChannel& channel) {
  Pause(10);
  ProcessMessages();
  channel.PurgeAndPause();
  // Read uses its default count of 100 bytes.
  ReportReply(channel.Dialogs(), LogDeleteReplies(), channel.Read(), channel.Parent());
}

void SendFlashChange(CommandChannel& channel) {
  ProcessMessages();
  // Exchange purges, pauses, writes the command and reads 100 bytes before the reply is looked up.
  ReportReply(channel.Dialogs(), FlashChangeReplies(), channel.Exchange(kCmdFlashChange), channel.Parent());
  ProcessMessages();
}

}  // namespace controller
