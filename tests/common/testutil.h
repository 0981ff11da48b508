#pragma once
// Small helpers shared by the tests.

#include <sys/types.h>

#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/cp1252.h"

namespace testutil {

// Windows-1252 bytes of a UTF-8 literal, for building entry lines.
inline std::string W(std::string_view utf8) { return cp1252::FromUtf8(utf8); }
// UTF-8 of Windows-1252 bytes, for readable failure output.
inline std::string U(std::string_view bytes) { return cp1252::ToUtf8(bytes); }

// Writes bytes to a file; returns false on failure.
bool WriteFile(const QString& path, std::string_view data);
std::string ReadFile(const QString& path);

// Paths that are no file, for the refusals of open and save.
enum class NodeKind { Pipe, Socket, Device };
// Makes a node of `kind` at `path`: a named pipe, a Unix socket (bound,
// its descriptor closed again), or a character device like /dev/null
// (mknod, which needs root; elsewhere a link to /dev/null, which that user
// cannot replace). False when it failed, or when root may not make device
// nodes (a link to /dev/null is none that root might safely write through).
bool MakeNode(NodeKind kind, const QString& path);
// True when `path`, its links followed, is a node of `kind`.
bool IsNode(NodeKind kind, const QString& path);

// Runs the Qt event loop for the given time (events, timers, deferred calls).
void Pump(int ms = 0);
// Runs the event loop until `done` holds or `timeoutMs` have passed;
// whether it holds.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
// Waits without running the event loop (for tests where a hand-over to the
// main thread is running) until `done` holds or `timeoutMs` have passed;
// whether it holds.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// The id of a process that has ended and was reaped (as a left-over folder
// of a killed run names it); 0 when none could be started.
pid_t EndedProcessId();

}  // namespace testutil
