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
// Delivery begins with Start, which the port calls once its opening is
// complete; events that occur before are kept and delivered then.
// A failing handler or link (smThreadSync, smNone) is shown in the error box
// once per opening, and the events go on being delivered. Once the port is
// closing, no further event of a batch is dispatched.
// A thread whose wait fails (the device has gone) ends by itself and clears
// the device's event mask and both queues.
//
// Destroying the thread stops it and waits for its end. Destroyed on the
// user-interface thread, it first runs the hand-overs that are queued there
// (the port is still open then), so that nothing the event thread handed
// over is lost; it never waits for the user-interface thread, so closing a
// port from that thread (also from inside a handler) cannot hang.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "serialport/core/serport.h"

class TSerThread : public SerEventThreadBase {
 public:
  // Sets the device's event mask to `events`; delivery waits for Start.
  TSerThread(TCustomSerPort& port, serialdev::SerialDevice* device, TSyncMethod syncMethod, TSerEvents events);
  ~TSerThread() override;  // runs the queued hand-overs, stops, waits for the end

  void Start() override;
  // Asks the thread to end; returns at once.
  void Stop();
  // True once the thread has ended (stopped or failed wait).
  bool Finished() const;
  // Hand-overs queued for the user-interface thread and not yet run.
  size_t PendingHandOvers() const;

  struct Shared;

 private:
  enum class HandOverResult { kGoOn, kStopped };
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
