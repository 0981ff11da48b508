/*
 * Plays the controller on one of two lines. On a pseudo-terminal master, its own thread polls for
 * bytes; on a scripted port, the port's hooks hand over writes, purges and ended reads on the
 * port's threads. Take cuts the bytes into commands, and Dispatch picks a manner and an answer.
 * ScheduleLocked orders the reply pieces by due time in pending_, and SendDue writes them, paced
 * when a line rate is set. Replies bound to a purge or a read wait in held_ until Release.
 * Everything the threads share sits under mutex_, while sendMutex_ keeps written pieces in order.
 */
#include "tests/common/controllersim.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "tests/common/ptypair.h"
#include "tests/support/serialdevice_scripted.h"

namespace testutil {

namespace {

// The whole reply as one chunk with no pause, the terminator appended.
std::vector<ControllerSim::Chunk> Reply(const std::string& text) { return {{ControllerSim::Framed(text), 0}}; }

}  // namespace

// Joins the seven fields in order; with every width right the result is 4+10+6+10+10+10+10 = 60
// characters, while a three-character serial such as "471" throws std::invalid_argument naming
// that text.
std::string ControllerSim::SysInfo(const std::string& serial, const std::string& memory, const std::string& firmware,
                                   const std::string& flashSerial, const std::string& userLog,
                                   const std::string& masterLog, const std::string& flashReference) {
  const std::pair<const std::string*, size_t> fields[] = {{&serial, 4},         {&memory, 10},  {&firmware, 6},
                                                          {&flashSerial, 10},   {&userLog, 10}, {&masterLog, 10},
                                                          {&flashReference, 10}};
  std::string out;
  for (const auto& [text, width] : fields) {
    if (text->size() != width) throw std::invalid_argument("system information field of the wrong width: " + *text);
    out += *text;
  }
  return out;
}

// The master descriptor is taken before Start, so the thread polls it from its first round.
ControllerSim::ControllerSim(PtyPair& pty) : pty_(&pty), master_(pty.masterFd()) { Start(); }

// Start comes before attach, so the handlers and the wake pipe exist before any hook can fire.
ControllerSim::ControllerSim(serialdev::ScriptedPort& line) : line_(&line) {
  Start();
  // The port object's calls reach the simulator on the port object's
  // threads, as they happen.
  serialdev::ScriptedPort::Peer peer;
  peer.written = [this](std::string_view bytes) {
    Take(bytes.data(), bytes.size());
    SendDue();  // what is due at once is there before the write returns
    Wake();     // the thread sleeps until the next piece that is due later
  };
  peer.purged = [this](uint32_t flags) {
    // Only a purge that clears the input releases replies waiting for a purge; an output-only
    // purge leaves them held.
    if (flags & serialdev::kPurgeRxClear) Release(Manner::Moment::NextPurge);
  };
  // The byte count of the read is not looked at: any ended read releases the replies waiting for
  // one.
  peer.readEnded = [this](size_t) { Release(Manner::Moment::ReadEnded); };
  line.attach(std::move(peer));
}

void ControllerSim::Start() {
  int fds[2];
  // A self-pipe that breaks the thread's ppoll; if pipe2 fails both ends stay -1, Wake does
  // nothing and the thread falls back on its 50 ms timeouts.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
  }

  // The controller's commands.
  handlers_["at"] = [](const std::string&) { return Reply(kOk); };
  // Handlers run with mutex_ released (Answer copies them first), so each one locks it itself to
  // read state that tests change from other threads.
  handlers_["at+company"] = [this](const std::string&) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Reply(greeting_);
  };
  handlers_["at+sysinfo"] = [this](const std::string&) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Reply(sysInfo_);
  };
  handlers_["at+logdelete"] = [this](const std::string&) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!flashPresent_) return Reply(kFlashNotPresent);
    if (!userLogPresent_) return Reply(kNoUserLog);
    userLogPresent_ = false;
    return Reply(kOk);
  };
  handlers_["at+reset"] = [](const std::string&) { return Reply(kOk); };
  // The argument is the whole text after the first blank, compared as it stands with
  // kFlashPassword.
  handlers_["at+diskchange"] = [this](const std::string& password) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!flashPresent_) return Reply(kFlashNotPresent);
    if (password != kFlashPassword) return Reply(kWrongPassword);
    return Reply(kOk);
  };
  handlers_["at+logsize"] = [this](const std::string&) {
    std::lock_guard<std::mutex> lock(mutex_);
    return LogSize(userLog_, false);
  };
  handlers_["at+masterlogsize"] = [this](const std::string&) {
    std::lock_guard<std::mutex> lock(mutex_);
    return LogSize(masterLog_, true);
  };
  handlers_["at+logtype"] = [this](const std::string& count) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Stream(userLog_, count);
  };
  handlers_["at+masterlogtype"] = [this](const std::string& count) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Stream(masterLog_, count);
  };
  // ESC stops a transfer.
  byteHandlers_['\x1b'] = [this] { CancelPending(); };

  // Started only after the command table is filled, so the thread never sees it half built.
  thread_ = std::thread([this] { Run(); });
  // A controller is a device of its own, which a busy computer does not
  // hold up: where the system allows it, the simulator's thread runs at the
  // lowest real-time priority, so what it paces goes out in time however
  // many other tests run. It sleeps while it waits.
  sched_param priority{};
  // The result is not checked: where the system refuses, the thread keeps its normal scheduling.
  priority.sched_priority = sched_get_priority_min(SCHED_RR);
  pthread_setschedparam(thread_.native_handle(), SCHED_RR, &priority);
}

// Detaching first keeps the port's hooks from calling into an object being torn down; Wake makes
// ppoll return now rather than after up to 50 ms.
ControllerSim::~ControllerSim() {
  if (line_) line_->detach();  // no hook runs any more
  stop_ = true;
  Wake();
  if (thread_.joinable()) thread_.join();
  if (wakeRead_ >= 0) ::close(wakeRead_);
  if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

void ControllerSim::Wake() {
  if (wakeWrite_ < 0) return;
  const char b = 1;
  // The pipe is non-blocking, so a full pipe fails the write harmlessly: a wake byte is already
  // waiting.
  [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &b, 1);
}

// --- state and manners -------------------------------------------------------

void ControllerSim::SetGreeting(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  greeting_ = std::move(text);
}

void ControllerSim::SetSysInfo(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  sysInfo_ = std::move(text);
}

void ControllerSim::SetFlashPresent(bool present) {
  std::lock_guard<std::mutex> lock(mutex_);
  flashPresent_ = present;
}

void ControllerSim::SetUserLogPresent(bool present) {
  std::lock_guard<std::mutex> lock(mutex_);
  userLogPresent_ = present;
}

bool ControllerSim::UserLogPresent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return userLogPresent_;
}

void ControllerSim::SetUserLog(std::string bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  userLog_ = std::move(bytes);
}

void ControllerSim::SetMasterLog(std::string bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  masterLog_ = std::move(bytes);
}

// Called with mutex_ held. The size is padded to ten digits, e.g. 131072 becomes "0000131072"; a
// size of more than ten digits stays as it is.
std::vector<ControllerSim::Chunk> ControllerSim::LogSize(const std::string& log, bool master) {
  if (!flashPresent_) return Reply(kFlashNotPresent);
  if (log.empty()) return Reply(master ? kNoMasterLog : kNoUserLog);
  std::string digits = std::to_string(log.size());
  if (digits.size() < 10) digits.insert(0, 10 - digits.size(), '0');
  return Reply(digits);
}

// Called with mutex_ held; a non-digit or an empty argument gives the unknown-command reply.
std::vector<ControllerSim::Chunk> ControllerSim::Stream(const std::string& log, const std::string& argument) const {
  size_t count = 0;
  for (char c : argument) {
    if (c < '0' || c > '9') return Reply(kUnknownCommand);
    // Clamped at each step so a long argument cannot overflow: for a 100-byte log, "250" goes 2,
    // 25, then min(250, 100) = 100.
    count = std::min<size_t>(count * 10 + static_cast<size_t>(c - '0'), log.size());
  }
  if (argument.empty()) return Reply(kUnknownCommand);
  // The newest `count` bytes: a read-out from byte k of the log asks for
  // the log's size minus k.
  std::vector<Chunk> chunks;
  // Pieces of kLogChunkBytes from the start of the newest `count` bytes: a 150-byte log read whole
  // gives 64, 64 and 22 bytes; "0" gives no chunks, so nothing is sent.
  for (size_t at = log.size() - count; at < log.size(); at += kLogChunkBytes)
    chunks.push_back({log.substr(at, std::min(kLogChunkBytes, log.size() - at)), line_ ? 0 : kLogChunkDelayMs});
  return chunks;
}

// Held replies are released only by the scripted port's hooks, which a pseudo-terminal never
// calls.
void ControllerSim::CheckManner(const Manner& manner) const {
  if (manner.moment != Manner::Moment::Arrival && !line_)
    throw std::invalid_argument("a reply after a purge or a read needs the scripted line");
}

void ControllerSim::SetManner(const std::string& command, Manner manner) {
  CheckManner(manner);
  std::lock_guard<std::mutex> lock(mutex_);
  manners_[command] = std::move(manner);
}

void ControllerSim::QueueManner(const std::string& command, Manner manner) {
  CheckManner(manner);
  std::lock_guard<std::mutex> lock(mutex_);
  queued_[command].push_back(std::move(manner));
}

void ControllerSim::SetHandler(const std::string& command, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[command] = std::move(handler);
}

void ControllerSim::SetByteHandler(char byte, std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  byteHandlers_[byte] = std::move(handler);
}

// Locks sendMutex_ before mutex_, the same order as SendDue, so the two cannot deadlock; the
// notify lets WaitUntilSent see the empty queue.
void ControllerSim::CancelPending() {
  // A piece taken from the queue is written before this returns.
  std::lock_guard<std::mutex> sending(sendMutex_);
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.clear();
  held_.clear();
  changed_.notify_all();
}

void ControllerSim::SetLineRate(int baud) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A negative rate counts as 0, which means unpaced.
  baud_ = std::max(baud, 0);
}

// On the scripted line the queue is dropped before the line fails; on a pseudo-terminal the thread
// closes the master on its next round, which Wake brings forward.
void ControllerSim::Hangup() {
  hangup_ = true;
  if (line_) {
    CancelPending();
    line_->vanish(EIO);
  }
  Wake();
}

// --- what came -------------------------------------------------------------------

std::vector<std::string> ControllerSim::Commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

// A line without a blank compares whole, since find gives npos and substr takes everything.
int ControllerSim::Count(const std::string& command) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count_if(commands_.begin(), commands_.end(), [&](const std::string& line) {
    return line.substr(0, line.find(' ')) == command;
  }));
}

std::string ControllerSim::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

// A command still coming in (command_) is kept, so its rest is still recorded when it ends.
void ControllerSim::ClearReceived() {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.clear();
  commands_.clear();
}

bool ControllerSim::WaitForCommands(size_t n, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return commands_.size() >= n; });
}

bool ControllerSim::WaitForReceived(const std::string& bytes, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return received_.find(bytes) != std::string::npos; });
}

// writing_ covers the gap between taking a piece from the queue and its write, so an empty queue
// alone does not end the wait.
bool ControllerSim::WaitUntilSent(int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return pending_.empty() && writing_ == 0; });
}

// --- the thread --------------------------------------------------------------------

void ControllerSim::Run() {
  char buffer[4096];
  while (!stop_) {
    // Closing here and not in Hangup keeps the descriptor from closing under a ppoll or read of
    // this thread.
    if (hangup_ && master_ >= 0) {
      // Only this thread uses the descriptor, so it closes it.
      master_ = -1;
      pty_->closeMaster();
      CancelPending();
    }
    // Sleep until a byte comes (on a pseudo-terminal), the next piece is
    // due or we are woken.
    std::chrono::nanoseconds timeout = std::chrono::milliseconds(50);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!pending_.empty()) {
        auto next = pending_.front().due;
        if (baud_ > 0) next = std::max(next, lineFree_);
        // E.g. the front piece due in 12 ms on a line free in 20 ms sleeps 20 ms; an overdue piece
        // gives 0 and never more than 50 ms.
        timeout = std::clamp<std::chrono::nanoseconds>(next - Clock::now(), std::chrono::nanoseconds(0),
                                                       std::chrono::milliseconds(50));
      }
    }
    // With master_ at -1 (scripted line, or after a hangup) ppoll ignores that entry and waits on
    // the wake pipe alone.
    pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    const timespec wait{static_cast<time_t>(timeout.count() / 1000000000),
                        static_cast<long>(timeout.count() % 1000000000)};
    // Any error but an interrupt ends the thread; nothing is sent after that.
    const int r = ppoll(fds, 2, &wait, nullptr);
    if (r < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) {
      // Drains every wake byte so the next ppoll blocks again.
      while (::read(wakeRead_, buffer, sizeof buffer) > 0) {
      }
    }
    // The 2 ms pause keeps the loop from spinning while the descriptor keeps reporting a hangup or
    // error.
    if (master_ >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0)
        Take(buffer, static_cast<size_t>(n));
      else if (n == 0 || (errno != EAGAIN && errno != EINTR))
        // No program holds the port: nothing can come until it opens it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Runs each round, whether a byte, the timeout or a wake ended the sleep.
    SendDue();
  }
}

// A byte handler matches only with no command begun, so an ESC inside a command becomes part of
// it; the handler and Dispatch run after mutex_ is released because both lock it themselves. E.g.
// "at+logsize 1\r\n" is recorded and dispatched as "at+logsize 1".
void ControllerSim::Take(const char* data, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const char c = data[i];
    std::function<void()> byteHandler;
    std::string line;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      received_ += c;
      changed_.notify_all();
      if (command_.empty()) {
        const auto it = byteHandlers_.find(c);
        if (it != byteHandlers_.end()) byteHandler = it->second;
      }
      if (!byteHandler) {
        command_ += c;
        if (command_.size() < 2 || command_.compare(command_.size() - 2, 2, "\r\n") != 0) continue;
        line = command_.substr(0, command_.size() - 2);
        command_.clear();
        commands_.push_back(line);
      }
    }
    if (byteHandler)
      byteHandler();
    else
      Dispatch(line);
  }
}

void ControllerSim::Dispatch(const std::string& line) {
  const size_t blank = line.find(' ');
  const std::string name = line.substr(0, blank);
  const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  // Taken before the handler runs, so a manner's delay counts from the command's arrival.
  const auto arrived = Clock::now();

  Manner manner;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto q = queued_.find(name);
    // A queued manner wins over the standing one and is used up; with neither, the default manner
    // is Normal.
    if (q != queued_.end() && !q->second.empty()) {
      manner = q->second.front();
      q->second.pop_front();
    } else if (auto m = manners_.find(name); m != manners_.end()) {
      manner = m->second;
    }
  }

  std::vector<Chunk> chunks;
  switch (manner.kind) {
    case Manner::Kind::Normal:
      chunks = Answer(name, argument);
      break;
    case Manner::Kind::Silent:
      break;
    case Manner::Kind::Reply:
      chunks = Reply(manner.text);
      break;
    case Manner::Kind::Raw:
      chunks = {{manner.text, 0}};
      break;
  }
  // Silent, or a handler that returns no chunks, sends nothing.
  if (chunks.empty()) return;

  std::lock_guard<std::mutex> lock(mutex_);
  // After a hangup nothing more is queued.
  if (hangup_) return;
  if (manner.moment != Manner::Moment::Arrival) {
    // Its delay is kept, to count from the release.
    held_.push_back({manner.moment, manner.delayMs, std::move(chunks)});
    return;
  }
  ScheduleLocked(arrived, manner.delayMs, std::move(chunks));
}

// Pauses add up: with a delay of 100 and chunks of 1 and 1 ms, the pieces are due at start+101 and
// start+102. Inserting after every piece due no later keeps pending_ sorted, with equal times in
// arrival order.
void ControllerSim::ScheduleLocked(Clock::time_point start, int delayMs, std::vector<Chunk> chunks) {
  auto due = start + std::chrono::milliseconds(delayMs);
  for (Chunk& chunk : chunks) {
    due += std::chrono::milliseconds(chunk.delayMs);
    // After every piece due no later (the pieces of one answer keep their
    // order).
    auto at = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.due > due; });
    pending_.insert(at, Pending{due, std::move(chunk.bytes)});
  }
}

void ControllerSim::Release(Manner::Moment moment) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = Clock::now();
    bool any = false;
    for (auto it = held_.begin(); it != held_.end();) {
      if (it->moment != moment) {
        ++it;
        continue;
      }
      ScheduleLocked(now, it->delayMs, std::move(it->chunks));
      it = held_.erase(it);
      any = true;
    }
    if (!any) return;
  }
  // Sends what is due at once on the caller's thread, the port's own, so it is in the input before
  // the purge or read hook returns; Wake covers later pieces.
  SendDue();
  Wake();
}

std::vector<ControllerSim::Chunk> ControllerSim::Answer(const std::string& name, const std::string& argument) {
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handlers_.find(name);
    if (it != handlers_.end()) handler = it->second;
  }
  // No handler for the first word gives the unknown-command reply.
  if (!handler) return Reply(kUnknownCommand);
  return handler(argument);
}

void ControllerSim::SendDue() {
  // With a line rate, a few bytes at a time, each piece when the line has
  // carried the one before.
  constexpr size_t kPacedPiece = 8;
  std::lock_guard<std::mutex> sending(sendMutex_);
  for (;;) {
    std::string bytes;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto now = Clock::now();
      // While a closed master leaves nothing to write to, pending pieces stay until CancelPending
      // drops them.
      if ((pty_ && master_ < 0) || pending_.empty() || pending_.front().due > now) return;
      if (baud_ > 0) {
        if (lineFree_ > now) return;
        // An idle line starts anew; a busy one keeps its schedule, so the
        // rate holds on average even when the thread wakes late.
        lineFree_ = std::max(lineFree_, std::max(pending_.front().due, now - std::chrono::milliseconds(2)));
        std::string& front = pending_.front().bytes;
        const size_t n = std::min(kPacedPiece, front.size());
        bytes = front.substr(0, n);
        front.erase(0, n);
        if (front.empty()) pending_.pop_front();
        // Ten bits a byte: 8 bytes at 9600 baud keep the line busy for 10*1e9*8/9600 = 8333333 ns,
        // about 8.3 ms.
        lineFree_ += std::chrono::nanoseconds(int64_t{10} * 1000000000 * static_cast<int64_t>(n) / baud_);
      } else {
        bytes = std::move(pending_.front().bytes);
        pending_.pop_front();
      }
      // Raised before mutex_ is released, so WaitUntilSent cannot see an empty queue while this
      // piece is still unwritten.
      ++writing_;  // taken from the queue, not yet written
    }
    // Written with mutex_ released, so Take and the waits go on during a blocking write;
    // sendMutex_ still keeps the pieces in order.
    Deliver(bytes);
    std::lock_guard<std::mutex> lock(mutex_);
    --writing_;
    changed_.notify_all();
  }
}

// The result is not used by SendDue; on the scripted line it is always true.
bool ControllerSim::Deliver(const std::string& bytes) {
  if (line_) {
    line_->receive(bytes);  // nobody listens while the port is closed
    return true;
  }
  return WriteAll(bytes);
}

// Partial writes continue where they stopped; a full pseudo-terminal waits up to 10 ms a time for
// room, stop_ gives up, and any other error returns false.
bool ControllerSim::WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size() && !stop_) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 10);
    } else {
      return false;  // the port side is gone
    }
  }
  return done == bytes.size();
}

}  // namespace testutil
