// The command channel against the controller simulator: the real port
// object over the scripted line, the simulator at the other end of it, so
// that each step follows the one it answers (a write, a purge, a read). The
// simulator over a real line (a pseudo-terminal) at the end.
#include "controller/core/commandchannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "serialport/core/serport.h"
#include "tests/common/commandport.h"
#include "tests/common/controllersim.h"
#include "tests/common/ptypair.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"

namespace {

using controller::CommandChannel;
using testutil::ControllerSim;
using Manner = ControllerSim::Manner;

// The probe's box when "at" gets no proper reply on either try; the \r belongs to the expected
// text.
const QString kNoAnswer = QStringLiteral("Keine Antwort vom Ablaufchronistik, \rbitte Verbindung überprüfen!");
// The probe's box when the greeting after "at" is wrong, cut short or missing.
const QString kWrongFirmware =
    QStringLiteral("Falsche Firmware Version,\rKeine Kommunikation mit Ablaufchronistik möglich!");
// The delete's box for a reply that matches no entry of its table, silence included.
const QString kDeleteNoReply = QStringLiteral("Keine Rückmeldung vom Ablaufchronistik!");
// The flash change's box for any reply outside its table, silence included.
const QString kFlashNoReply = QStringLiteral("Keine Rückmeldung auf Befehl!");
// A controller that deletes its log slowly: the reply comes only after the
// program has purged its input once more.
const Manner kSlowDelete = Manner::Normal().AfterPurge();

// The command port as the main window sets it up, open on the scripted
// line; the simulator plays the controller on the other end.
class CommandChannelTest : public ::testing::Test {
 protected:
  // The channel below is built on the still closed port; it is only used once this has opened it.
  void SetUp() override { testutil::OpenCommandPort(port, line.name()); }

  // The command lines the simulator received, without their CR LF, in order of arrival.
  std::vector<std::string> Commands() const { return sim.Commands(); }
  std::vector<std::string> Commands(std::initializer_list<const char*> list) const {
    return std::vector<std::string>(list.begin(), list.end());
  }
  // Expects exactly one message box with an OK button; a failure lists every text shown, joined by
  // " | ".
  void ExpectOneBox(MsgKind kind, const QString& text) const {
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs.shown[0].kind, kind);
    EXPECT_EQ(dialogs.shown[0].text, text);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
  }

  // The members build on each other in declaration order: line lives in ports, sim plays on line,
  // and channel uses port and dialogs with a command delay of 0.
  serialdev::ScriptedSerialPorts ports;
  serialdev::ScriptedPort& line = ports.add("ttyS0");
  ControllerSim sim{line};
  TSerPort port;
  ScriptedDialogs dialogs;
  CommandChannel channel{port, 0, dialogs};
};

// --- the simulator ----------------------------------------------------------------

TEST_F(CommandChannelTest, TheSimulatorAnswersEveryCommandWithItsFramedReply) {
  // Each answer is its text followed by "\r\n\n", the frame the reply tables compare as part of
  // the reply.
  EXPECT_EQ(channel.Exchange("at\r\n"), "OK\r\n\n");
  EXPECT_EQ(channel.Exchange("at+company\r\n"), "R.Kaltoren\r\n\n");
  EXPECT_EQ(channel.Exchange("at+sysinfo\r\n"), std::string(ControllerSim::kDefaultSysInfo) + "\r\n\n");
  EXPECT_EQ(channel.Exchange("at+reset\r\n"), "OK\r\n\n");
  EXPECT_EQ(channel.Exchange("at+diskchange 4Hn7QWd2\r\n"), "OK\r\n\n");
  // The password is compared with its case: one letter in the wrong case makes it wrong.
  EXPECT_EQ(channel.Exchange("at+diskchange 4hn7qwd2\r\n"), "ERROR: WRONG PASSWORD!!!\r\n\n");
  EXPECT_EQ(channel.Exchange("at+nothing\r\n"), "ERROR: UNKNOWN COMMAND!!!\r\n\n");
  EXPECT_EQ(Commands(), Commands({"at", "at+company", "at+sysinfo", "at+reset", "at+diskchange 4Hn7QWd2",
                                  "at+diskchange 4hn7qwd2", "at+nothing"}));
  // Count matches the command name, so both password attempts count.
  EXPECT_EQ(sim.Count("at+diskchange"), 2);
}

TEST_F(CommandChannelTest, TheSimulatorKeepsTheStateOfItsLogAndFlash) {
  sim.SetManner("at+logdelete", Manner::Normal());
  EXPECT_EQ(channel.Exchange("at+logdelete\r\n"), "OK\r\n\n");
  // After one delete the log is gone, so a second one finds nothing to delete.
  EXPECT_EQ(channel.Exchange("at+logdelete\r\n"), "ERROR: NO LOG.TXT ON FLASH!!!\r\n\n");
  sim.SetFlashPresent(false);
  // Without flash, both the delete and the flash change report the missing flash.
  EXPECT_EQ(channel.Exchange("at+logdelete\r\n"), "ERROR: FLASH NOT PRESENT!!!\r\n\n");
  EXPECT_EQ(channel.Exchange("at+diskchange 4Hn7QWd2\r\n"), "ERROR: FLASH NOT PRESENT!!!\r\n\n");
}

TEST_F(CommandChannelTest, TheSimulatorIsToldHowToAnswer) {
  // Queued manners are used once each, in order, before the command falls back to its standing
  // manner.
  sim.QueueManner("at", Manner::Silent());
  sim.QueueManner("at", Manner::Wrong("NO"));
  sim.QueueManner("at", Manner::Error(ControllerSim::kError));
  sim.QueueManner("at", Manner::Raw("OK\r\n"));
  // Silent sends nothing, so the read ends at its time-out with an empty string.
  EXPECT_EQ(channel.Exchange("at\r\n"), "");
  EXPECT_EQ(channel.Exchange("at\r\n"), "NO\r\n\n");
  EXPECT_EQ(channel.Exchange("at\r\n"), "ERROR\r\n\n");
  // Raw sends its text as it stands, without the extra "\n" of the frame.
  EXPECT_EQ(channel.Exchange("at\r\n"), "OK\r\n");
  EXPECT_EQ(channel.Exchange("at\r\n"), "OK\r\n\n");  // the queue is used up
  sim.SetManner("at", Manner::Normal().AfterRead());
  // AfterRead holds the reply until the read is over: the exchange sees nothing, but the bytes
  // then wait in the input.
  EXPECT_EQ(channel.Exchange("at\r\n"), "");
  EXPECT_EQ(channel.Read(5), "OK\r\n\n");  // it came after all
  sim.SetManner("at", Manner::Normal().AfterPurge());
  channel.Send("at\r\n");
  // With AfterPurge nothing has arrived yet after the send.
  EXPECT_EQ(port.InputCount(), 0);
  // The purge empties the input first and only then releases the held reply, so the reply survives
  // to be read.
  channel.PurgeAndPause();
  EXPECT_EQ(channel.Read(5), "OK\r\n\n");  // after the purge
}

TEST_F(CommandChannelTest, TheSimulatorTakesHandlersForMoreCommandsAndSingleBytes) {
  // Records framed by STX and ETX, followed by CR LF.
  const auto record = [](const std::string& text) { return "\x02" + text + "\x03\r\n"; };
  const std::string first = record("a7");
  // The second record would come after a minute.
  sim.SetHandler("at+logtype", [record](const std::string& argument) {
    // Each chunk has a delay in ms: the first comes at once and carries the argument, giving "a7"
    // for "at+logtype 7"; the second is held for 60000 ms.
    return std::vector<ControllerSim::Chunk>{{record("a" + argument), 0}, {record("b"), 60000}};
  });
  std::atomic<bool> escaped{false};
  // A byte handler runs for that single byte instead of a command line; this one drops the pending
  // second record.
  sim.SetByteHandler('\x1b', [&] {
    escaped = true;
    sim.CancelPending();
  });
  port.WriteStr("at+logtype 7\r\n");
  EXPECT_EQ(port.InputCount(), static_cast<int32_t>(first.size()));
  // False while the delayed record is still pending.
  EXPECT_FALSE(sim.WaitUntilSent(0));
  port.WriteStr("\x1b");
  EXPECT_TRUE(sim.WaitUntilSent(0));  // the second record was dropped
  EXPECT_TRUE(escaped);
  // Asking for one byte more than the record shows nothing else arrived.
  EXPECT_EQ(channel.Read(static_cast<int32_t>(first.size()) + 1), first);
  // Received keeps every byte, the escape included; Commands keeps only the command lines.
  EXPECT_EQ(sim.Received(), "at+logtype 7\r\n\x1b");
  EXPECT_EQ(sim.Commands(), Commands({"at+logtype 7"}));
}

// --- the command step ---------------------------------------------------------------

TEST_F(CommandChannelTest, TheCommandStepPurgesWhatWaitedBeforeItWrites) {
  // Eleven stale bytes land in the port's input as if the controller had sent them.
  line.receive("stale bytes");
  ASSERT_EQ(port.InputCount(), 11);
  EXPECT_EQ(channel.Exchange("at\r\n"), "OK\r\n\n");
  EXPECT_EQ(sim.Received(), "at\r\n");
  // A single purge, of both input and output, comes before the write, so the stale bytes never
  // reach the reply.
  EXPECT_EQ(line.purges(), std::vector<uint32_t>{serialdev::kPurgeRxClear | serialdev::kPurgeTxClear});
}

// The pause lies between the purge and the write (a slow machine only
// makes it longer).
TEST(CommandStepTest, TheCommandStepPausesTheCommandDelayBeforeItWrites) {
  using Clock = std::chrono::steady_clock;
  serialdev::ScriptedSerialPorts ports;
  serialdev::ScriptedPort& line = ports.add("ttyS0");
  Clock::time_point purged{};
  Clock::time_point written{};
  serialdev::ScriptedPort::Peer watch;
  watch.purged = [&](uint32_t) { purged = Clock::now(); };
  watch.written = [&](std::string_view) { written = Clock::now(); };
  line.attach(watch);
  TSerPort port;
  testutil::OpenCommandPort(port, line.name());
  ScriptedDialogs dialogs;
  // A command delay of 60 ms.
  CommandChannel slow(port, 60, dialogs);
  slow.Send("at\r\n");
  EXPECT_EQ(line.written(), "at\r\n");
  ASSERT_NE(purged, Clock::time_point{});
  ASSERT_NE(written, Clock::time_point{});
  // The pause is measured between the line's purge and write callbacks, so a slower machine only
  // makes it longer.
  EXPECT_GE(written - purged, std::chrono::milliseconds(60));
  // The callbacks capture the time points by reference, so the line lets go of them before they go
  // out of scope.
  line.detach();
}

// The read of a reply ends with its time-out, 1 ms a byte: what came
// within it is the reply; what comes later waits in the input.
TEST_F(CommandChannelTest, AReplyIsWhatCameWithinTheReadTimeOut) {
  sim.SetManner("at", Manner::Normal().AfterRead());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(channel.Exchange("at\r\n"), "");
  // At 1 ms a byte the read waits at least 100 ms before it gives up with nothing.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  // The five bytes of "OK\r\n\n" came after the read and still wait in the input.
  EXPECT_EQ(port.InputCount(), 5) << "the reply after the read";
}

// --- reply tables ---------------------------------------------------------------------

TEST(ReplyTableTest, RepliesAreComparedAsWholeTextsTerminatorIncluded) {
  const controller::ReplyTable& t = controller::LogDeleteReplies();
  EXPECT_STREQ(controller::LookUpReply(t, "OK\r\n\n").text, "Ablaufchronistik wurde gelöscht!");
  EXPECT_EQ(controller::LookUpReply(t, "OK\r\n\n").kind, MsgKind::Information);
  // Each near miss (a missing or extra line end, a leading space, lower case, a doubled reply, an
  // empty string) returns the table's own noAnswer entry, compared by address.
  for (const char* other : {"OK", "OK\r\n", "OK\n\n", "OK\r\n\n\n", " OK\r\n\n", "ok\r\n\n", "OK\r\n\nOK\r\n\n", ""})
    EXPECT_EQ(&controller::LookUpReply(t, other), &t.noAnswer) << testutil::U(other);
  EXPECT_STREQ(t.noAnswer.text, "Keine Rückmeldung vom Ablaufchronistik!");
  EXPECT_EQ(t.noAnswer.kind, MsgKind::Error);
  // A reply found only in the delete table falls to the flash table's noAnswer.
  EXPECT_EQ(&controller::LookUpReply(controller::FlashChangeReplies(), "ERROR: NO LOG.TXT ON FLASH!!!\r\n\n"),
            &controller::FlashChangeReplies().noAnswer);
}

// --- connection probe -------------------------------------------------------------------

TEST_F(CommandChannelTest, AProbeThatIsAnsweredAndGreetedSucceedsSilently) {
  EXPECT_TRUE(controller::ProbeDevice(channel));
  EXPECT_TRUE(dialogs.shown.empty());
  // On success the probe sends "at" and then the greeting request, and shows no box.
  EXPECT_EQ(Commands(), Commands({"at", "at+company"}));
}

TEST_F(CommandChannelTest, AnUnansweredAtIsSentTwiceThenNoAnswerIsReported) {
  sim.SetManner("at", Manner::Silent());
  EXPECT_FALSE(controller::ProbeDevice(channel));
  ExpectOneBox(MsgKind::Error, kNoAnswer);
  // "at" is tried twice; after two failures the greeting is never asked for.
  EXPECT_EQ(Commands(), Commands({"at", "at"}));
}

TEST_F(CommandChannelTest, AnAtAnsweredTheSecondTimeGoesOnToTheGreeting) {
  sim.QueueManner("at", Manner::Silent());
  EXPECT_TRUE(controller::ProbeDevice(channel));
  EXPECT_TRUE(dialogs.shown.empty());
  // One silent "at" is retried, and the greeting follows the second.
  EXPECT_EQ(Commands(), Commands({"at", "at", "at+company"}));
}

TEST_F(CommandChannelTest, AWrongOrLateAnswerToAtCountsAsNoAnswer) {
  sim.SetManner("at", Manner::Error(ControllerSim::kError));
  EXPECT_FALSE(controller::ProbeDevice(channel));
  ExpectOneBox(MsgKind::Error, kNoAnswer);
  dialogs.shown.clear();
  sim.SetManner("at", Manner::Raw("OK\r\n"));  // without the final "\n"
  EXPECT_FALSE(controller::ProbeDevice(channel));
  ExpectOneBox(MsgKind::Error, kNoAnswer);
  dialogs.shown.clear();
  sim.SetManner("at", Manner::Normal().AfterRead());
  EXPECT_FALSE(controller::ProbeDevice(channel));
  ExpectOneBox(MsgKind::Error, kNoAnswer);
  // Three failed probes of two "at" each make six; none went on to the greeting.
  EXPECT_EQ(sim.Count("at"), 6);
  EXPECT_EQ(sim.Count("at+company"), 0);
}

TEST_F(CommandChannelTest, AWrongGreetingIsReportedAtOnceWithoutRetry) {
  // A greeting one letter off is wrong at once; the greeting is asked only once.
  sim.SetGreeting("R.Kaltorem");
  EXPECT_FALSE(controller::ProbeDevice(channel));
  ExpectOneBox(MsgKind::Error, kWrongFirmware);
  EXPECT_EQ(Commands(), Commands({"at", "at+company"}));
}

TEST_F(CommandChannelTest, AGreetingWithoutItsFinalLineFeedIsWrong) {
  // Without its final "\n" the greeting does not match, even with the right text.
  sim.SetManner("at+company", Manner::Raw("R.Kaltoren\r\n"));
  EXPECT_FALSE(controller::ProbeDevice(channel));
  ExpectOneBox(MsgKind::Error, kWrongFirmware);
  EXPECT_EQ(sim.Count("at+company"), 1);
}

TEST_F(CommandChannelTest, AnUnansweredGreetingIsAWrongFirmware) {
  sim.SetManner("at+company", Manner::Silent());
  EXPECT_FALSE(controller::ProbeDevice(channel));
  ExpectOneBox(MsgKind::Error, kWrongFirmware);
}

// --- system information ------------------------------------------------------------------

TEST(SystemInfoCutTest, AFullReplyIsCutAtItsPositions) {
  // The reply is cut at fixed widths of 4, 10, 6, 10, 10, 10 and 10 characters; the two log sizes
  // are also read as numbers.
  const controller::SystemInfoFields f = controller::CutSystemInfo(
      "0815"
      "0016777216"
      "V 4.12"
      "FS00012345"
      "0000131072"
      "0000065536"
      "FR00000042\r\n\n");
  EXPECT_EQ(f.DeviceSerial, "0815");
  EXPECT_EQ(f.MemorySizeText, "0016777216");
  EXPECT_EQ(f.FirmwareVersion, "V 4.12");
  EXPECT_EQ(f.FlashSerial, "FS00012345");
  EXPECT_EQ(f.UserLogSizeText, "0000131072");
  EXPECT_EQ(f.MasterLogSizeText, "0000065536");
  EXPECT_EQ(f.FlashReference, "FR00000042");
  EXPECT_EQ(f.UserLogSize, 131072);
  EXPECT_EQ(f.MasterLogSize, 65536);
}

TEST(SystemInfoCutTest, EmptyFieldsTakeTheirFallbacks) {
  // An empty reply gives each field its fallback: question marks for the serials, memory size and
  // version, and zeros for the sizes and the reference.
  const controller::SystemInfoFields f = controller::CutSystemInfo("");
  EXPECT_EQ(f.DeviceSerial, "????");
  EXPECT_EQ(f.MemorySizeText, "??????????");
  EXPECT_EQ(f.FirmwareVersion, "V ?.??");
  EXPECT_EQ(f.FlashSerial, "??????????");
  EXPECT_EQ(f.UserLogSizeText, "0000000000");
  EXPECT_EQ(f.MasterLogSizeText, "0000000000");
  EXPECT_EQ(f.FlashReference, "0000000000");
  EXPECT_EQ(f.UserLogSize, 0);
  EXPECT_EQ(f.MasterLogSize, 0);
}

TEST(SystemInfoCutTest, ATwentyCharacterReplyFillsTheFirstThreeFields) {
  // 4 + 10 + 6 = 20 characters end right after the firmware version, so every later field takes
  // its fallback.
  const controller::SystemInfoFields f = controller::CutSystemInfo("12340000524288V 3.01");
  EXPECT_EQ(f.DeviceSerial, "1234");
  EXPECT_EQ(f.MemorySizeText, "0000524288");
  EXPECT_EQ(f.FirmwareVersion, "V 3.01");
  EXPECT_EQ(f.FlashSerial, "??????????");
  EXPECT_EQ(f.UserLogSizeText, "0000000000");
  EXPECT_EQ(f.MasterLogSizeText, "0000000000");
  EXPECT_EQ(f.UserLogSize, 0);
  EXPECT_EQ(f.MasterLogSize, 0);
  EXPECT_EQ(f.FlashReference, "0000000000");
}

TEST(SystemInfoCutTest, LineEndsAndNulBytesNeverReachAField) {
  // Short replies as the controller sends them, terminator included: the
  // terminator would otherwise land in the field where the reply ends.
  const struct {
    std::string reply;
    const char* flashSerial;
    const char* userLogSize;
    const char* flashReference;
  } cases[] = {
      {"0815"
       "0016777216"
       "V 4.12"
       "FS00012345"
       "0000131072"
       "0000065536"
       "REF000000\r\n\n",
       "FS00012345", "0000131072", "REF000000"},
      {"0815"
       "0016777216"
       "V 4.12"
       "FS0001\r\n\n",
       "FS0001", "0000000000", "0000000000"},
      {"0815"
       "0016777216"
       "V 4.12"
       "FS00012345"
       "00001310\r\n\n",
       "FS00012345", "00001310", "0000000000"},
      {"0815"
       "0016777216"
       "V 4.12"
       "\r\n\n",
       "??????????", "0000000000", "0000000000"},
      // A stray line end or NUL inside the reply is dropped as well.
      {std::string("0815"
                   "0016777216"
                   "V 4.12"
                   "FS000") +
           '\0' +
           "12345"
           "00001\r31072"
           "0000065536"
           "FR00000042\r\n\n",
       "FS00012345", "0000131072", "FR00000042"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.reply));
    // The terminator, and any CR, LF or NUL inside the reply, is removed before the cut. In the
    // last case the NUL and the \r vanish, so "FS000" and "12345" join into one field and "00001"
    // and "31072" into the next.
    const controller::SystemInfoFields f = controller::CutSystemInfo(c.reply);
    EXPECT_EQ(f.DeviceSerial, "0815");
    EXPECT_EQ(f.FirmwareVersion, "V 4.12");
    EXPECT_EQ(f.FlashSerial, c.flashSerial);
    EXPECT_EQ(f.UserLogSizeText, c.userLogSize);
    EXPECT_EQ(f.FlashReference, c.flashReference);
    for (const std::string* field : {&f.DeviceSerial, &f.MemorySizeText, &f.FirmwareVersion, &f.FlashSerial,
                                     &f.UserLogSizeText, &f.MasterLogSizeText, &f.FlashReference})
      EXPECT_EQ(field->find_first_of(std::string("\r\n\0", 3)), std::string::npos) << *field;
  }
}

TEST(SystemInfoCutTest, ErrorSizesBecomeZeroTextsAndZeroNumbers) {
  const controller::SystemInfoFields f = controller::CutSystemInfo(
      "0815"
      "0016777216"
      "V 4.12"
      "FS00012345"
      "ERROR 1234"
      "ERRORS    "
      "FR00000042\r\n\n");
  // A size field that starts with "ERROR" becomes ten zeros and counts 0.
  EXPECT_EQ(f.UserLogSizeText, "0000000000");
  EXPECT_EQ(f.MasterLogSizeText, "0000000000");
  EXPECT_EQ(f.UserLogSize, 0);
  EXPECT_EQ(f.MasterLogSize, 0);
}

TEST(SystemInfoCutTest, SizesThatAreNoNumbersKeepTheirTextsAndCountZero) {
  const controller::SystemInfoFields f = controller::CutSystemInfo(
      "0815"
      "0016777216"
      "V 4.12"
      "FS00012345"
      "12345 BYTE"
      "-000000001"
      "FR00000042");
  // A size that is no whole number keeps its text and counts 0, while "-000000001" counts -1; this
  // reply has no terminator at all.
  EXPECT_EQ(f.UserLogSizeText, "12345 BYTE");
  EXPECT_EQ(f.UserLogSize, 0);
  EXPECT_EQ(f.MasterLogSizeText, "-000000001");
  EXPECT_EQ(f.MasterLogSize, -1);
}

TEST(SystemInfoCutTest, TheFieldsBeforeAQuery) {
  // Before any query the shown fields hold dashes and the size texts are empty.
  const controller::SystemInfoFields f = controller::SystemInfoBeforeQuery();
  EXPECT_EQ(f.DeviceSerial, "----");
  EXPECT_EQ(f.MemorySizeText, "----------");
  EXPECT_EQ(f.FirmwareVersion, "------");
  EXPECT_EQ(f.FlashSerial, "----------");
  EXPECT_EQ(f.UserLogSizeText, "");
  EXPECT_EQ(f.MasterLogSizeText, "");
  EXPECT_EQ(f.FlashReference, "----------");
}

TEST_F(CommandChannelTest, ACompleteSystemInformationIsAskedForOnce) {
  // The first value is the number of bytes read per reply, the last whether the raw reply is shown
  // in a box.
  const std::string reply = controller::ReadSystemInfo(channel, {100, 0, false});
  EXPECT_EQ(reply, std::string(ControllerSim::kDefaultSysInfo) + "\r\n\n");
  // The default reply has 60 characters plus its three-byte terminator; 63 characters count as
  // complete.
  EXPECT_TRUE(controller::IsSystemInfoComplete(reply));
  EXPECT_EQ(Commands(), Commands({"at+sysinfo"}));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CommandChannelTest, AShortSystemInformationIsAskedForOnceMoreAndTheSecondReplyKept) {
  // 59 characters plus the terminator make 62, one short of complete, so the command is sent
  // again.
  sim.QueueManner("at+sysinfo", Manner::Raw(std::string(59, 'x') + "\r\n\n"));  // 62 characters
  const std::string reply = controller::ReadSystemInfo(channel, {100, 0, false});
  // Only the second reply is returned; the short first one is dropped.
  EXPECT_EQ(reply, std::string(ControllerSim::kDefaultSysInfo) + "\r\n\n");
  EXPECT_EQ(sim.Count("at+sysinfo"), 2);
}

TEST_F(CommandChannelTest, ASystemInformationThatStaysShortIsIncomplete) {
  const std::string shortReply = std::string(59, 'x') + "\r\n\n";
  sim.SetManner("at+sysinfo", Manner::Raw(shortReply));
  const std::string reply = controller::ReadSystemInfo(channel, {100, 0, false});
  EXPECT_EQ(reply.size(), 62u);
  EXPECT_FALSE(controller::IsSystemInfoComplete(reply));
  // No third try: after two the second reply is returned, short as it is.
  EXPECT_EQ(sim.Count("at+sysinfo"), 2);
}

TEST_F(CommandChannelTest, ASmallReadCountMakesEveryReplyShort) {
  const std::string reply = controller::ReadSystemInfo(channel, {50, 0, false});
  // Reading only 50 bytes makes even the full reply short, so it is asked for twice and the second
  // 50 bytes are returned.
  EXPECT_EQ(reply, std::string(ControllerSim::kDefaultSysInfo).substr(0, 50));
  EXPECT_EQ(sim.Count("at+sysinfo"), 2);
}

TEST_F(CommandChannelTest, TheRawReplyIsShownWhenAskedFor) {
  const std::string reply = controller::ReadSystemInfo(channel, {100, 0, true});
  // The box shows the reply after "Sysinfo: " and then its length, 63 characters here.
  ExpectOneBox(MsgKind::Information, QStringLiteral("Sysinfo: ") + QString::fromLatin1(reply.c_str()) +
                                         QStringLiteral("\r63 empfangene Zeichen"));
}

// --- delete, restart, flash change ------------------------------------------------------------

TEST(ReplyTableTest, EveryDeleteAndFlashChangeReplyHasItsMessage) {
  const struct {
    const controller::ReplyTable& table;
    const char* reply;
    MsgKind kind;
    const char* text;
  } cases[] = {
      {controller::LogDeleteReplies(), "OK\r\n\n", MsgKind::Information, "Ablaufchronistik wurde gelöscht!"},
      {controller::LogDeleteReplies(), "ERROR: FLASH NOT PRESENT!!!\r\n\n", MsgKind::Error,
       "Ablaufchronistik löschen fehlgeschlagen!"},
      {controller::LogDeleteReplies(), "ERROR: WRONG PASSWORD!!!\r\n\n", MsgKind::Error,
       "Falsches Passwort eingegeben, \rAblaufchronistik löschen nicht möglich!"},
      {controller::LogDeleteReplies(), "ERROR: NO LOG.TXT ON FLASH!!!\r\n\n", MsgKind::Error,
       "Tagebuch kann nicht gelöscht werden, \rKeine Einträge vorhanden!"},
      {controller::LogDeleteReplies(), "ERROR: NO MASTERLOG ON FLASH!!!\r\n\n", MsgKind::Error,
       "Masterlog kann nicht gelöscht werden, \rKeine Einträge vorhanden!"},
      {controller::LogDeleteReplies(), "ERROR: UNKNOWN COMMAND!!!\r\n\n", MsgKind::Error, "Unbekannte Anweisung!"},
      {controller::LogDeleteReplies(), "ERROR\r\n\n", MsgKind::Error, "Keine Rückmeldung vom Ablaufchronistik!"},
      {controller::FlashChangeReplies(), "OK\r\n\n", MsgKind::Information, "Neuer Flashspeicher akzeptiert!"},
      {controller::FlashChangeReplies(), "ERROR: WRONG PASSWORD!!!\r\n\n", MsgKind::Error,
       "Falsches Passwort, Flashwechsel nicht akzeptiert!"},
      {controller::FlashChangeReplies(), "ERROR: FLASH NOT PRESENT!!!\r\n\n", MsgKind::Error,
       "Kein Flashspeicher vorhanden!"},
      {controller::FlashChangeReplies(), "ERROR: UNKNOWN COMMAND!!!\r\n\n", MsgKind::Error,
       "Keine Rückmeldung auf Befehl!"},
      {controller::FlashChangeReplies(), "", MsgKind::Error, "Keine Rückmeldung auf Befehl!"},
  };
  for (const auto& c : cases) {
    const controller::ReplyMessage& m = controller::LookUpReply(c.table, c.reply);
    // Each reply must map to both the expected message kind and the expected text.
    EXPECT_EQ(m.kind, c.kind) << c.reply;
    EXPECT_STREQ(m.text, c.text) << c.reply;
  }
}

TEST_F(CommandChannelTest, TheDeleteReplyIsReadAfterAPurge) {
  // kSlowDelete holds the reply until the purge inside CheckDeleteReply, so it is read after that
  // purge.
  sim.SetManner("at+logdelete", kSlowDelete);
  // A channel with a command delay of 20 ms.
  CommandChannel deleting(port, 20, dialogs);
  deleting.Send(controller::kCmdLogDelete);
  controller::CheckDeleteReply(deleting);
  ExpectOneBox(MsgKind::Information, QStringLiteral("Ablaufchronistik wurde gelöscht!"));
  // The delete command goes out without a password, unlike the flash change.
  EXPECT_EQ(sim.Received(), "at+logdelete\r\n");  // no password
  EXPECT_FALSE(sim.UserLogPresent());

  // Deleted already: the controller's error reply and its message.
  dialogs.shown.clear();
  deleting.Send(controller::kCmdLogDelete);
  controller::CheckDeleteReply(deleting);
  ExpectOneBox(MsgKind::Error, QStringLiteral("Tagebuch kann nicht gelöscht werden, \rKeine Einträge vorhanden!"));
}

TEST_F(CommandChannelTest, ADeleteReplyFasterThanThePurgeIsLost) {
  // The reply waits in the input before CheckDeleteReply purges it away, so the check finds no
  // reply though the log was deleted.
  channel.Send(controller::kCmdLogDelete);  // answered at once
  ASSERT_EQ(port.InputCount(), 5);
  controller::CheckDeleteReply(channel);
  ExpectOneBox(MsgKind::Error, kDeleteNoReply);
  EXPECT_FALSE(sim.UserLogPresent());  // deleted all the same
}

TEST_F(CommandChannelTest, ADeleteReplyThatMatchesNoEntryCountsAsNoAnswer) {
  CommandChannel deleting(port, 20, dialogs);
  for (const Manner& manner :
       {Manner::Raw("OK\r\n").AfterPurge(), Manner::Raw("OK\r\n\n\n").AfterPurge(), Manner::Silent()}) {
    SCOPED_TRACE(manner.text);
    dialogs.shown.clear();
    sim.SetManner("at+logdelete", manner);
    deleting.Send(controller::kCmdLogDelete);
    controller::CheckDeleteReply(deleting);
    ExpectOneBox(MsgKind::Error, kDeleteNoReply);
  }
}

TEST_F(CommandChannelTest, TheFlashChangeSendsTheDevicePasswordAndReportsTheReply) {
  controller::SendFlashChange(channel);
  ExpectOneBox(MsgKind::Information, QStringLiteral("Neuer Flashspeicher akzeptiert!"));
  // The flash change sends the device password after the command in the same line.
  EXPECT_EQ(sim.Received(), "at+diskchange 4Hn7QWd2\r\n");

  const struct {
    Manner manner;
    QString text;
  } cases[] = {
      {Manner::Error(ControllerSim::kWrongPassword),
       QStringLiteral("Falsches Passwort, Flashwechsel nicht akzeptiert!")},
      {Manner::Error(ControllerSim::kFlashNotPresent), QStringLiteral("Kein Flashspeicher vorhanden!")},
      {Manner::Error(ControllerSim::kUnknownCommand), kFlashNoReply},
      {Manner::Raw("OK\r\n"), kFlashNoReply},
      {Manner::Silent(), kFlashNoReply},
  };
  for (const auto& c : cases) {
    dialogs.shown.clear();
    sim.SetManner("at+diskchange", c.manner);
    controller::SendFlashChange(channel);
    ExpectOneBox(MsgKind::Error, c.text);
  }
}

TEST(ConfirmTwiceTest, BothQuestionsMustBeAnsweredYes) {
  ScriptedDialogs dialogs;
  // With no scripted answers both questions are answered Yes, and ConfirmTwice returns true.
  EXPECT_TRUE(controller::ConfirmTwice(dialogs, controller::kAskDelete1, controller::kAskDelete2, nullptr));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Tagebuch löschen?"));
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Confirmation);
  EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Sind Sie sicher?\ralle Daten werden unwiderruflich gelöscht!"));
  EXPECT_EQ(dialogs.shown[1].buttons, MsgButtons::YesNo);

  dialogs.shown.clear();
  dialogs.answer(MsgResult::No);
  // A No to the first question ends it; the second is never asked.
  EXPECT_FALSE(controller::ConfirmTwice(dialogs, controller::kAskRestart1, controller::kAskRestart2, nullptr));
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Tagebuch neu starten ?")});

  dialogs.shown.clear();
  dialogs.answer(MsgResult::Yes);
  dialogs.answer(MsgResult::No);
  // A Yes then a No asks both questions and still returns false.
  EXPECT_FALSE(controller::ConfirmTwice(dialogs, controller::kAskRestart1, controller::kAskRestart2, nullptr));
  EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Tagebuch neu starten ?"),
                                          QStringLiteral("Sind Sie sicher?\rDas Tagebuch wird neu gestartet!")}));
}

// --- over a real line ------------------------------------------------------------------

// The simulator and the port on a pseudo-terminal. The kernel carries the
// bytes over in its own time, so each read here waits for the whole reply
// as long as it takes (a slow machine only makes it wait longer), and each
// purge comes after the reply to the command before.
TEST(CommandChannelOverAPseudoTerminal, CommandsAndRepliesGoThrough) {
  testutil::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  ControllerSim sim{pty};
  TSerPort port;
  testutil::OpenCommandPort(port, pty);
  // Multiplier 0 and constant 60000: each read waits up to a minute for its whole count instead of
  // 1 ms a byte.
  port.Timeouts().SetReadTotalMultiplier(0);
  port.Timeouts().SetReadTotalConstant(60000);
  ScriptedDialogs dialogs;
  CommandChannel channel{port, 0, dialogs};
  // With an explicit byte count the exchange returns as soon as that many bytes have come.
  EXPECT_EQ(channel.Exchange("at\r\n", 5), "OK\r\n\n");
  EXPECT_EQ(channel.Exchange("at+company\r\n", 13), "R.Kaltoren\r\n\n");
  EXPECT_EQ(channel.Exchange("at+sysinfo\r\n", 63), std::string(ControllerSim::kDefaultSysInfo) + "\r\n\n");
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"at", "at+company", "at+sysinfo"}));
  // On the pseudo-terminal a manner that waits for a purge is refused with std::invalid_argument.
  EXPECT_THROW(sim.SetManner("at", Manner::Normal().AfterPurge()), std::invalid_argument);
}

}  // namespace
