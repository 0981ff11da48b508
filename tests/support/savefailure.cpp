/*
 * Installs itself as the save hook for its lifetime and restores the previous one afterwards.
 * StepError injects the chosen error for one step, and Write fails, or alternates EINTR with
 * capped real writes.
 */
#include "tests/support/savefailure.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace files {

SaveFailure::SaveFailure(SaveStep s, int e)
    : failing(true), step(s), errorNumber(e), previous_(SaveSystemCalls::setInstance(this)) {}

SaveFailure::SaveFailure(size_t shortWriteLimit)
    : shortWrites(shortWriteLimit), previous_(SaveSystemCalls::setInstance(this)) {}

SaveFailure::~SaveFailure() { SaveSystemCalls::setInstance(previous_); }

int SaveFailure::StepError(SaveStep s) { return failing && step == s ? errorNumber : 0; }

ssize_t SaveFailure::Write(int fd, const char* data, size_t count) {
  if (const int e = StepError(SaveStep::Write)) {
    errno = e;
    return -1;
  }
  if (shortWrites > 0) {
    // Calls 0, 2, 4 fail with EINTR and calls 1, 3 write at most shortWrites bytes, so callers
    // must retry both.
    if (writeCalls++ % 2 == 0) {
      errno = EINTR;
      return -1;
    }
    count = std::min(count, shortWrites);
  }
  return ::write(fd, data, count);
}

}  // namespace files
