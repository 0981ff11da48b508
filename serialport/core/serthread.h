#pragma once
// TSerThread: the event thread of an open port. It waits for the line
// events of the port's device and hands each batch to the port's dispatch,
// by the port's SyncMethod:
//   smThreadSync  the dispatch of the whole batch runs on the application's
//                 main (user-interface) thread; the event thread waits until
//                 it has run there before it waits for the next events;
//   smWindowSync  one queued call per event, in dispatch order, each run on
//                 the user-interface thread only while the port is open; the
//                 event thread does not wait for them, and a failure there
//                 goes to the error box;
//   smNone        the event thread runs the dispatch itself.
// A failure of a dispatch (smThreadSync, smNone) ends the thread: the port
// stays open and usable but dispatches nothing more until it is reopened.
// A thread that ends by itself (failure) clears the device's event mask and
// both queues.
//
// Destroying the thread stops it and waits for its end; this never waits
// for the user-interface thread, so closing a port from that thread (also
// from inside a handler) cannot hang. Hand-overs still queued then are
// dropped unrun.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "serialport/core/serport.h"

class TSerThread : public SerEventThreadBase {
 public:
  // Sets the device's event mask to `events` and starts waiting.
  TSerThread(TCustomSerPort& port, serialdev::SerialDevice* device, TSyncMethod syncMethod, TSerEvents events);
  ~TSerThread() override;  // Stop, then waits for the end

  // Asks the thread to end; returns at once.
  void Stop();
  // True once the thread has ended (stopped, failed wait or failed dispatch).
  bool Finished() const;

 private:
  struct Shared;
  enum class HandOverResult { kGoOn, kStopped, kFailed };
  struct Context {
    std::shared_ptr<Shared> shared;
    serialdev::SerialDevice* device;
    TCustomSerPort* port;
    TSyncMethod syncMethod;
  };
  static void Execute(const Context& c);
  static HandOverResult HandOver(const Context& c, TSerEvents events);

  TCustomSerPort& port_;
  serialdev::SerialDevice* const device_;
  const TSyncMethod syncMethod_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
