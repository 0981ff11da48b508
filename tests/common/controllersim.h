#pragma once
// A controller at the far end of the cable, for tests of the command
// channel. It takes the bytes that the program writes, cuts them into
// commands at "\r\n" and answers each one as the controller does, every
// reply ending "\r\n\n":
//
//   "at"                    "OK"
//   "at+company"            the greeting ("R.Kaltoren")
//   "at+sysinfo"            the 60-character system information
//   "at+logdelete"          "OK"; "ERROR: FLASH NOT PRESENT!!!" without a
//                           flash; "ERROR: NO LOG.TXT ON FLASH!!!" when the
//                           log is empty (it is after a delete)
//   "at+reset"              "OK" (the program reads no reply)
//   "at+diskchange <pw>"    "OK" for the device password;
//                           "ERROR: WRONG PASSWORD!!!" for another one;
//                           "ERROR: FLASH NOT PRESENT!!!" without a flash
//   "at+logsize 1"          the user log's size in bytes (10 digits);
//                           "ERROR: FLASH NOT PRESENT!!!" without a flash,
//                           "ERROR: NO LOG.TXT ON FLASH!!!" without a log
//   "at+masterlogsize 1"    the same for the master log ("ERROR: NO
//                           MASTERLOG ON FLASH!!!" without one)
//   "at+logtype <n>"        the last n bytes of the user log (all of it
//                           when it is shorter), streamed in small chunks
//   "at+masterlogtype <n>"  the same for the master log
//   ESC (a single byte)     stops a running transfer
//   anything else           "ERROR: UNKNOWN COMMAND!!!"
//
// It sits on one of two lines:
//
// - The scripted device (tests/support/serialdevice_scripted.h), for the
//   tests of what the program says and in which order. The simulator sees
//   every write, purge and read of the port object as it happens, on the
//   port object's thread: a command is taken when its write is done, and a
//   reply that is due at once is in the port's input before the write
//   returns. So the order of the steps is the order of the events, however
//   busy the machine is: a reply can be told to come after the program's
//   next purge (AfterPurge) or only once the read that waits for it has
//   ended empty (AfterRead).
// - The master side of a pseudo-terminal pair, for the tests of the real
//   line. A thread of its own reads what the kernel carries over and
//   writes the replies. The kernel carries bytes over in a worker of its
//   own, which a busy machine may hold up for any time: the round trip has
//   no upper bound, and an output purge on the program's side drops what
//   the worker has not carried over yet (a command written just before
//   it). Tests on this line therefore read each whole reply under a limit
//   that no loaded machine reaches before the next command step purges,
//   and do not rely on the controller's reply windows.
//
// It answers at once, and sends as fast as the line takes the bytes;
// SetLineRate paces everything it sends at a real line's rate instead (ten
// bits a byte: start, eight data bits, stop), from its own thread. A test
// can tell it, for one command, to stay silent, to answer late, to give
// another reply (a wrong one or an error reply) or exactly the bytes it
// names, for good or only for the next times the command comes. Its texts
// are its own, written from the controller's side, not taken from the
// program.
//
// More commands plug in as handlers: a handler gets the command's argument
// and returns the chunks to send, each after its own pause, so a handler
// can stream many framed records. A byte handler reacts to a single byte
// that arrives outside a command (ESC, which aborts a transfer, and can drop
// whatever is still waiting to be sent with CancelPending).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace serialdev {
class ScriptedPort;
}

namespace testutil {

class PtyPair;

class ControllerSim {
 public:
  // The replies of the controller, without the terminator.
  static constexpr const char* kTerminator = "\r\n\n";
  static constexpr const char* kOk = "OK";
  static constexpr const char* kGreeting = "R.Kaltoren";
  static constexpr const char* kFlashNotPresent = "ERROR: FLASH NOT PRESENT!!!";
  static constexpr const char* kWrongPassword = "ERROR: WRONG PASSWORD!!!";
  static constexpr const char* kNoUserLog = "ERROR: NO LOG.TXT ON FLASH!!!";
  static constexpr const char* kNoMasterLog = "ERROR: NO MASTERLOG ON FLASH!!!";
  static constexpr const char* kUnknownCommand = "ERROR: UNKNOWN COMMAND!!!";
  static constexpr const char* kError = "ERROR";
  // The password with which the controller accepts a new flash memory.
  static constexpr const char* kFlashPassword = "4Hn7QWd2";
  // A system information: serial "4711", memory 16777216 bytes, firmware
  // "V 4.12", flash serial "FS00012345", user log 131072 bytes, master log
  // 65536 bytes, flash reference "FR00000042".
  static constexpr const char* kDefaultSysInfo =
      "4711"
      "0016777216"
      "V 4.12"
      "FS00012345"
      "0000131072"
      "0000065536"
      "FR00000042";

  // A reply text with the terminator.
  static std::string Framed(const std::string& text) { return text + kTerminator; }
  // A system information from its seven fields, which must have their widths
  // (4, 10, 6, 10, 10, 10, 10).
  static std::string SysInfo(const std::string& serial, const std::string& memory, const std::string& firmware,
                             const std::string& flashSerial, const std::string& userLog, const std::string& masterLog,
                             const std::string& flashReference);

  // One piece of what the controller sends: bytes after a pause (counted
  // from the piece before, the first from the command's arrival).
  struct Chunk {
    std::string bytes;
    int delayMs = 0;
  };

  // How the controller answers a command.
  struct Manner {
    enum class Kind {
      Normal,  // the reply of the command's handler
      Silent,  // nothing at all
      Reply,   // `text` followed by the terminator, instead of the reply
      Raw,     // exactly the bytes of `text`, instead of the reply
    };
    // When the reply starts (on the scripted line only, but Arrival).
    enum class Moment {
      Arrival,    // when the command has come (and delayMs has passed)
      NextPurge,  // right after the program's next purge of its input
      ReadEnded,  // once the program's next read has ended: too late for it
    };
    Kind kind = Kind::Normal;
    std::string text;
    int delayMs = 0;  // before the first byte
    Moment moment = Moment::Arrival;

    static Manner Normal() { return {}; }
    static Manner Silent() { return {Kind::Silent, {}, 0}; }
    static Manner Late(int ms) { return Normal().After(ms); }
    // A reply that the command does not expect.
    static Manner Wrong(std::string text = "WRONG") { return {Kind::Reply, std::move(text), 0}; }
    // One of the error replies (kFlashNotPresent, ...).
    static Manner Error(std::string text) { return {Kind::Reply, std::move(text), 0}; }
    static Manner Raw(std::string bytes) { return {Kind::Raw, std::move(bytes), 0}; }
    Manner After(int ms) const {
      Manner m = *this;
      m.delayMs = ms;
      return m;
    }
    // A controller that takes its time: the reply comes after the program
    // has purged its input once more (and before it reads).
    Manner AfterPurge() const {
      Manner m = *this;
      m.moment = Moment::NextPurge;
      return m;
    }
    // A reply that misses its read: it comes once the program's next read
    // has ended without it.
    Manner AfterRead() const {
      Manner m = *this;
      m.moment = Moment::ReadEnded;
      return m;
    }
  };

  // Returns the chunks that answer a command with this argument (the text
  // after the first blank, empty when there is none).
  using Handler = std::function<std::vector<Chunk>(const std::string& argument)>;

  // Starts answering on the master side of `pty`, which must stay open
  // while the simulator lives.
  explicit ControllerSim(PtyPair& pty);
  // Starts answering on the scripted line `line`, which must outlive the
  // simulator. The port object that opens it is the program's side.
  explicit ControllerSim(serialdev::ScriptedPort& line);
  // Stops the thread; what was still to be sent is dropped.
  ~ControllerSim();
  ControllerSim(const ControllerSim&) = delete;
  ControllerSim& operator=(const ControllerSim&) = delete;

  // --- the controller's state
  void SetGreeting(std::string text);
  // The system information without the terminator (60 characters for a
  // good controller; any length for a faulty one).
  void SetSysInfo(std::string text);
  void SetFlashPresent(bool present);
  void SetUserLogPresent(bool present);
  bool UserLogPresent() const;

  // The bytes of the two logs (framed records, see Record). Both are empty
  // at start.
  void SetUserLog(std::string bytes);
  void SetMasterLog(std::string bytes);
  // One log record as the controller sends it: STX, text, ETX, CR, LF.
  static std::string Record(const std::string& text) { return "\x02" + text + "\x03\r\n"; }
  // Bytes per chunk of a log transfer and the pause before each chunk on a
  // pseudo-terminal. On the scripted line the chunks follow each other at
  // once: the whole log waits in the port's input when the log command's
  // write returns, so the reading never waits for the simulator's thread
  // (a one-byte read that waits too long counts as an empty one).
  static constexpr size_t kLogChunkBytes = 64;
  static constexpr int kLogChunkDelayMs = 1;

  // --- how it answers; a command is named by its first word ("at+sysinfo")
  // A manner with a moment other than Arrival needs the scripted line
  // (std::invalid_argument on a pseudo-terminal).
  // From now on.
  void SetManner(const std::string& command, Manner manner);
  // Only for the next time the command comes (queued in order; after them
  // the standing manner applies again).
  void QueueManner(const std::string& command, Manner manner);
  // Replaces or adds the handler of a command.
  void SetHandler(const std::string& command, Handler handler);
  // Runs, on the simulator's thread, when `byte` arrives outside a command.
  void SetByteHandler(char byte, std::function<void()> handler);
  // Drops whatever is still waiting to be sent (replies held for a purge
  // or a read too); what is on its way is written before it returns.
  void CancelPending();
  // Sends no faster than `baud` bits a second, ten bits a byte; 0 (the
  // default) sends as fast as the pseudo-terminal takes the bytes.
  void SetLineRate(int baud);
  // Pulls the cable, so the port's reads and writes fail (the bytes it has
  // received are still read first). On a pseudo-terminal the simulator's
  // thread closes the master side (soon after the call; at once when
  // called from a handler); the scripted line fails at once. Nothing is
  // answered after it.
  void Hangup();

  // --- what it got
  // The complete commands in the order they came, without "\r\n".
  std::vector<std::string> Commands() const;
  // How often a command (first word) came.
  int Count(const std::string& command) const;
  // Every byte that came.
  std::string Received() const;
  void ClearReceived();
  // Waits until the bytes that came hold `bytes`; false after `timeoutMs`.
  bool WaitForReceived(const std::string& bytes, int timeoutMs) const;
  // Waits until at least `n` commands came; false after `timeoutMs`.
  bool WaitForCommands(size_t n, int timeoutMs) const;
  // Waits until nothing is left to send and the last bytes are written to
  // the line; false after `timeoutMs`. Replies held for a purge or a read
  // do not count.
  bool WaitUntilSent(int timeoutMs) const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    Clock::time_point due;
    std::string bytes;
  };
  // A reply that waits for the program's next purge or read.
  struct Held {
    Manner::Moment moment;
    int delayMs;
    std::vector<Chunk> chunks;
  };

  void Start();
  void Run();
  void Take(const char* data, size_t count);
  void Dispatch(const std::string& line);
  std::vector<Chunk> Answer(const std::string& name, const std::string& argument);
  // Queues chunks from `start` on (their pauses added up); under mutex_.
  void ScheduleLocked(Clock::time_point start, int delayMs, std::vector<Chunk> chunks);
  // The held replies waiting for `moment` are due now.
  void Release(Manner::Moment moment);
  void CheckManner(const Manner& manner) const;
  void SendDue();
  bool Deliver(const std::string& bytes);
  bool WriteAll(const std::string& bytes);
  void Wake();
  std::vector<Chunk> LogSize(const std::string& log, bool master);
  std::vector<Chunk> Stream(const std::string& log, const std::string& argument) const;

  PtyPair* pty_ = nullptr;                   // the pseudo-terminal line, or
  serialdev::ScriptedPort* line_ = nullptr;  // the scripted line
  int master_ = -1;                          // used by the simulator's thread only
  std::atomic<bool> hangup_{false};
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> stop_{false};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;  // bytes came, bytes went, a wait may end
  std::string greeting_ = kGreeting;
  std::string sysInfo_ = kDefaultSysInfo;
  bool flashPresent_ = true;
  bool userLogPresent_ = true;
  std::string userLog_;
  std::string masterLog_;
  std::map<std::string, Manner> manners_;
  std::map<std::string, std::deque<Manner>> queued_;
  std::map<std::string, Handler> handlers_;
  std::map<char, std::function<void()>> byteHandlers_;
  std::deque<Pending> pending_;  // in the order they are due
  std::vector<Held> held_;
  int writing_ = 0;  // pieces being written
  int baud_ = 0;
  // With a line rate: when the line is free for the next byte.
  Clock::time_point lineFree_{};
  std::vector<std::string> commands_;
  std::string received_;
  std::string command_;  // the command coming in
  // Held while a piece is taken from the queue and written, so that the
  // pieces keep their order when the port's thread and the simulator's
  // both send.
  std::mutex sendMutex_;

  std::thread thread_;
};

}  // namespace testutil
