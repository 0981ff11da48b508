#include "serialport/core/serthread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <cerrno>
#include <deque>
#include <exception>
#include <functional>

#include "platform/core/eventguard.h"
#include "platform/core/serialdevice.h"

// What the event thread, the port's thread and the queued hand-overs share.
struct TSerThread::Shared {
  mutable std::mutex mutex;
  std::condition_variable changed;
  bool started = false;  // the port's opening is complete
  bool closing = false;  // the port is closing: no new hand-overs
  bool stop = false;     // no further dispatch; the thread ends
  bool done = false;     // the present batch (smThreadSync) has run
  bool finished = false;
  bool reported = false;  // a failing dispatch has been shown since opening
  // Hand-overs queued for the user-interface thread, oldest first. Each
  // queued call runs the oldest one; destroying the thread runs the rest.
  std::deque<std::function<void()>> pending;
};

namespace {

using SharedPtr = std::shared_ptr<TSerThread::Shared>;

bool Stopped(const SharedPtr& shared) {
  std::lock_guard lock(shared->mutex);
  return shared->stop;
}

// The first failure of a dispatch since opening goes to the error box;
// later ones are not shown again (a handler failing at every event would
// otherwise bury the user in boxes). Nothing is shown once the port closes.
// Runs on the user-interface thread.
void ReportFailure(const SharedPtr& shared, std::exception_ptr failure) {
  {
    std::lock_guard lock(shared->mutex);
    if (shared->reported || shared->stop) return;
    shared->reported = true;
  }
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    ShowUnexpectedError(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    // Not an exception of ours; nothing to show.
  }
}

// Runs `job` on the user-interface thread when it next processes its
// events. Qt's queue hands the call and what it captured over under Qt's
// own locks, which ThreadSanitizer cannot see; posting under a lock of ours
// that the call takes before it reads anything makes the hand-over visible
// to it. The lock is held only while posting.
std::mutex& PostLock() {
  static std::mutex lock;
  return lock;
}

template <typename Job>
bool PostToUi(Job job) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  std::lock_guard posting(PostLock());
  QMetaObject::invokeMethod(
      app,
      [job = std::move(job)]() mutable {
        { std::lock_guard posted(PostLock()); }
        job();
      },
      Qt::QueuedConnection);
  return true;
}

// Runs the oldest queued hand-over, if any is left.
void RunNextHandOver(const SharedPtr& shared) {
  std::function<void()> job;
  {
    std::lock_guard lock(shared->mutex);
    if (shared->pending.empty()) return;
    job = std::move(shared->pending.front());
    shared->pending.pop_front();
  }
  job();
}

// The dispatch of a whole batch, on the user-interface thread.
void RunBatch(const SharedPtr& shared, TCustomSerPort* port, TSerEvents events) {
  for (TSerEvent event : kSerDispatchOrder) {
    if (!events.Contains(event)) continue;
    if (Stopped(shared)) break;  // closed meanwhile (perhaps by a handler)
    try {
      port->DispatchEvent(event);
    } catch (...) {
      ReportFailure(shared, std::current_exception());
    }
  }
  std::lock_guard lock(shared->mutex);
  shared->done = true;
  shared->changed.notify_all();
}

bool OnUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

TSerThread::TSerThread(TCustomSerPort& port, serialdev::SerialDevice* device, TSyncMethod syncMethod, TSerEvents events)
    : port_(port), device_(device), syncMethod_(syncMethod), shared_(std::make_shared<Shared>()) {
  // From here on the device keeps the events for the thread.
  device_->setEventMask(EventsToInt(events));  // its result is not examined
  // The thread works on copies only: a port closed by a handler that runs on
  // the thread itself (smNone) frees this object while the thread goes on.
  Context context{shared_, device_, &port_, syncMethod_};
  thread_ = std::thread([context] { Execute(context); });
}

TSerThread::~TSerThread() {
  const bool self = thread_.get_id() == std::this_thread::get_id();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->closing = true;
  }
  // What the event thread handed over before the port began to close still
  // runs (the port is open until its closing ends); a queued call that
  // comes later finds nothing left to run.
  if (!self && OnUiThread()) {
    for (;;) {
      {
        std::lock_guard lock(shared_->mutex);
        if (shared_->pending.empty()) break;
      }
      RunNextHandOver(shared_);
    }
  }
  Stop();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->pending.clear();
  }
  if (thread_.joinable()) {
    if (self)
      thread_.detach();  // closed by a handler on the thread itself (smNone): it ends on its own
    else
      thread_.join();
  }
}

void TSerThread::Start() {
  std::lock_guard lock(shared_->mutex);
  shared_->started = true;
  shared_->changed.notify_all();
}

void TSerThread::Stop() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->changed.notify_all();
  }
  device_->cancelWait();
}

bool TSerThread::Finished() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->finished;
}

size_t TSerThread::PendingHandOvers() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->pending.size();
}

void TSerThread::Execute(const Context& c) {
  Shared* const shared = c.shared.get();
  serialdev::SerialDevice* const device = c.device;
  {
    // Nothing is delivered before the port's opening is complete.
    std::unique_lock lock(shared->mutex);
    shared->changed.wait(lock, [shared] { return shared->started || shared->stop; });
  }
  bool waitFailed = false;
  for (;;) {
    if (Stopped(c.shared)) break;
    uint32_t mask = 0;
    const int rc = device->waitEvent(mask);
    if (rc != 0) {
      // Cancelled: the port is closing. Anything else: the device failed.
      waitFailed = rc != ECANCELED;
      break;
    }
    const TSerEvents events = IntToEvents(mask);
    if (events.Empty()) continue;  // the mask was set again
    if (HandOver(c, events) == HandOverResult::kStopped) break;
  }
  {
    std::lock_guard lock(shared->mutex);
    // Once stopped, the device may already be gone (a handler on this
    // thread closed the port): it is not touched again.
    waitFailed = waitFailed && !shared->stop;
  }
  if (waitFailed) {
    device->setEventMask(0);
    device->purge(serialdev::kPurgeTxClear | serialdev::kPurgeRxClear);
  }
  std::lock_guard lock(shared->mutex);
  shared->finished = true;
  shared->changed.notify_all();
}

TSerThread::HandOverResult TSerThread::HandOver(const Context& c, TSerEvents events) {
  const SharedPtr& shared = c.shared;
  TCustomSerPort* port = c.port;
  if (c.syncMethod == smNone) {
    for (TSerEvent event : kSerDispatchOrder) {
      if (!events.Contains(event)) continue;
      if (Stopped(shared)) return HandOverResult::kStopped;  // a handler closed the port
      try {
        port->DispatchEvent(event);
      } catch (...) {
        std::exception_ptr failure = std::current_exception();
        PostToUi([shared, failure] { ReportFailure(shared, failure); });
      }
    }
    return Stopped(shared) ? HandOverResult::kStopped : HandOverResult::kGoOn;
  }

  if (!QCoreApplication::instance()) return HandOverResult::kGoOn;  // no user-interface thread to hand over to

  if (c.syncMethod == smWindowSync) {
    std::lock_guard lock(shared->mutex);
    if (shared->closing || shared->stop) return HandOverResult::kStopped;
    for (TSerEvent event : kSerDispatchOrder) {
      if (!events.Contains(event)) continue;
      shared->pending.push_back([port, event] {
        if (!port->Connected()) return;
        try {
          port->DispatchEvent(event);
        } catch (const std::exception& e) {
          ShowUnexpectedError(QString::fromLocal8Bit(e.what()));
        } catch (...) {
          // Nothing to show; later events are dispatched as before.
        }
      });
      PostToUi([shared] { RunNextHandOver(shared); });
    }
    return HandOverResult::kGoOn;
  }

  // smThreadSync: one hand-over at a time, waited for.
  {
    std::lock_guard lock(shared->mutex);
    if (shared->closing || shared->stop) return HandOverResult::kStopped;
    shared->done = false;
    shared->pending.push_back([shared, port, events] { RunBatch(shared, port, events); });
    PostToUi([shared] { RunNextHandOver(shared); });
  }
  std::unique_lock lock(shared->mutex);
  shared->changed.wait(lock, [&shared] { return shared->done || shared->stop; });
  return shared->stop ? HandOverResult::kStopped : HandOverResult::kGoOn;
}
