#pragma once
// A controller at the far end of the cable, for tests of the command
// channel. It sits on the master side of a pseudo-terminal pair and runs in
// a thread of its own: it takes the bytes that the program writes, cuts
// them into commands at "\r\n" and answers each one as the controller does,
// every reply ending "\r\n\n":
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
// It answers at once, and sends as fast as the pseudo-terminal takes the
// bytes; SetLineRate paces everything it sends at a real line's rate
// instead (ten bits a byte: start, eight data bits, stop). A test can tell it, for one command, to stay silent,
// to answer late, to give another reply (a wrong one or an error reply) or
// exactly the bytes it names, for good or only for the next times the
// command comes. Its texts are its own, written from the controller's side,
// not taken from the program.
//
// More commands plug in as handlers: a handler gets the command's argument
// and returns the chunks to send, each after its own pause, so a handler
// can stream many framed records. A byte handler reacts to a single byte
// that arrives outside a command (ESC, which aborts a transfer, and can drop
// whatever is still waiting to be sent with CancelPending).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    Kind kind = Kind::Normal;
    std::string text;
    int delayMs = 0;  // before the first byte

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
  };

  // Returns the chunks that answer a command with this argument (the text
  // after the first blank, empty when there is none).
  using Handler = std::function<std::vector<Chunk>(const std::string& argument)>;

  // Starts answering on the master side of `pty`, which must stay open
  // while the simulator lives.
  explicit ControllerSim(PtyPair& pty);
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
  // Bytes per chunk of a log transfer and the pause before each chunk.
  static constexpr size_t kLogChunkBytes = 64;
  static constexpr int kLogChunkDelayMs = 1;

  // --- how it answers; a command is named by its first word ("at+sysinfo")
  // From now on.
  void SetManner(const std::string& command, Manner manner);
  // Only for the next time the command comes (queued in order; after them
  // the standing manner applies again).
  void QueueManner(const std::string& command, Manner manner);
  // Replaces or adds the handler of a command.
  void SetHandler(const std::string& command, Handler handler);
  // Runs, on the simulator's thread, when `byte` arrives outside a command.
  void SetByteHandler(char byte, std::function<void()> handler);
  // Drops whatever is still waiting to be sent.
  void CancelPending();
  // Sends no faster than `baud` bits a second, ten bits a byte; 0 (the
  // default) sends as fast as the pseudo-terminal takes the bytes.
  void SetLineRate(int baud);
  // Pulls the cable: the simulator's thread closes the master side (soon
  // after the call; at once when called from a handler), so the port's
  // reads and writes fail. Nothing is answered after it.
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
  // the pseudo-terminal; false after `timeoutMs`.
  bool WaitUntilSent(int timeoutMs) const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    Clock::time_point due;
    std::string bytes;
  };

  void Run();
  void Take(const char* data, size_t count);
  void Dispatch(const std::string& line);
  std::vector<Chunk> Answer(const std::string& name, const std::string& argument);
  void SendDue();
  bool WriteAll(const std::string& bytes);
  void Wake();
  std::vector<Chunk> LogSize(const std::string& log, bool master);
  static std::vector<Chunk> Stream(const std::string& log, const std::string& argument);

  PtyPair& pty_;
  int master_;  // used by the simulator's thread only
  std::atomic<bool> hangup_{false};
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> stop_{false};

  mutable std::mutex mutex_;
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
  int writing_ = 0;              // pieces being written
  int baud_ = 0;
  // With a line rate: when the line is free for the next byte.
  Clock::time_point lineFree_{};
  std::vector<std::string> commands_;
  std::string received_;
  std::string line_;  // the command coming in

  std::thread thread_;
};

}  // namespace testutil
