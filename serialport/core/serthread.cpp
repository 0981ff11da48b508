#include "serialport/core/serthread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cerrno>
#include <chrono>
#include <exception>

#include "platform/core/dialogs.h"
#include "platform/core/serialdevice.h"

// What the event thread and its queued hand-overs share. A hand-over still
// queued when the port closes sees `stop` and does nothing, so it never
// touches a port that is closed or gone.
struct TSerThread::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  bool stop = false;     // set by Stop (on the thread that closes the port)
  bool done = false;     // the present hand-over has run
  bool failed = false;   // the present hand-over raised
  bool waiting = false;  // the thread has started waiting
  bool finished = false;
};

namespace {

// The dispatch of a whole batch on the user-interface thread.
template <typename SharedPtr>
void RunBatch(const SharedPtr& shared, TCustomSerPort* port, TSerEvents events) {
  bool failed = false;
  for (TSerEvent event : kSerDispatchOrder) {
    if (!events.Contains(event)) continue;
    {
      std::lock_guard lock(shared->mutex);
      if (shared->stop) return;  // closed meanwhile (perhaps by a handler)
    }
    try {
      port->DispatchEvent(event);
    } catch (...) {
      failed = true;
      break;
    }
  }
  std::lock_guard lock(shared->mutex);
  shared->failed = failed;
  shared->done = true;
  shared->changed.notify_all();
}

}  // namespace

TSerThread::TSerThread(TCustomSerPort& port, serialdev::SerialDevice* device, TSyncMethod syncMethod, TSerEvents events)
    : port_(port), device_(device), syncMethod_(syncMethod), shared_(std::make_shared<Shared>()) {
  device_->setEventMask(EventsToInt(events));  // its result is not examined
  // The thread works on copies only: a port closed by a handler that runs on
  // the thread itself (smNone) frees this object while the thread goes on.
  Context context{shared_, device_, &port_, syncMethod_};
  thread_ = std::thread([context] { Execute(context); });
  // The port is ready for line events once the thread waits for them.
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait_for(lock, std::chrono::seconds(1), [this] { return shared_->waiting || shared_->finished; });
}

TSerThread::~TSerThread() {
  Stop();
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();  // closed by a handler on the thread itself (smNone): it ends on its own
    else
      thread_.join();
  }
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

void TSerThread::Execute(const Context& c) {
  Shared* const shared = c.shared.get();
  serialdev::SerialDevice* const device = c.device;
  bool endedByItself = false;
  for (;;) {
    {
      std::lock_guard lock(shared->mutex);
      if (shared->stop) break;
      shared->waiting = true;
      shared->changed.notify_all();
    }
    uint32_t mask = 0;
    const int rc = device->waitEvent(mask);
    if (rc != 0) {
      // Cancelled: the port is closing. Anything else: the device failed.
      endedByItself = rc != ECANCELED;
      break;
    }
    const TSerEvents events = IntToEvents(mask);
    if (events.Empty()) continue;  // the mask was set again
    const HandOverResult result = HandOver(c, events);
    if (result == HandOverResult::kStopped) break;
    if (result == HandOverResult::kFailed) {
      endedByItself = true;
      break;
    }
  }
  if (endedByItself) {
    device->setEventMask(0);
    device->purge(serialdev::kPurgeTxClear | serialdev::kPurgeRxClear);
  }
  std::lock_guard lock(shared->mutex);
  shared->finished = true;
  shared->changed.notify_all();
}

TSerThread::HandOverResult TSerThread::HandOver(const Context& c, TSerEvents events) {
  const std::shared_ptr<Shared>& shared = c.shared;
  TCustomSerPort* port = c.port;
  if (c.syncMethod == smNone) {
    try {
      port->DispatchEvents(events);
    } catch (...) {
      return HandOverResult::kFailed;
    }
    std::lock_guard lock(shared->mutex);
    return shared->stop ? HandOverResult::kStopped : HandOverResult::kGoOn;
  }

  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return HandOverResult::kGoOn;  // no user-interface thread to hand over to

  if (c.syncMethod == smWindowSync) {
    for (TSerEvent event : kSerDispatchOrder) {
      if (!events.Contains(event)) continue;
      QMetaObject::invokeMethod(
          app,
          [shared, port, event] {
            {
              std::lock_guard lock(shared->mutex);
              if (shared->stop) return;
            }
            if (!port->Connected()) return;
            try {
              port->DispatchEvent(event);
            } catch (const std::exception& e) {
              ReportException(e);
            } catch (...) {
              // Nothing to show; later events are dispatched as before.
            }
          },
          Qt::QueuedConnection);
    }
    return HandOverResult::kGoOn;
  }

  // smThreadSync: one hand-over at a time, waited for.
  {
    std::lock_guard lock(shared->mutex);
    shared->done = false;
    shared->failed = false;
  }
  QMetaObject::invokeMethod(
      app, [shared, port, events] { RunBatch(shared, port, events); }, Qt::QueuedConnection);
  std::unique_lock lock(shared->mutex);
  shared->changed.wait(lock, [&shared] { return shared->done || shared->stop; });
  if (shared->stop) return HandOverResult::kStopped;
  return shared->failed ? HandOverResult::kFailed : HandOverResult::kGoOn;
}
