#pragma once
// A failing disk under the saves of the tests.

#include <cstddef>

#include "platform/core/files.h"

namespace files {

// While one lives, the chosen step of every save fails with the chosen
// error number. `shortWrites` > 0 instead lets each write take at most that
// many bytes and be interrupted (EINTR) every other time, as slow or
// signalled writes are.
class SaveFailure : public SaveSystemCalls {
 public:
  SaveFailure(SaveStep step, int errorNumber);
  explicit SaveFailure(size_t shortWrites);
  ~SaveFailure() override;
  SaveFailure(const SaveFailure&) = delete;
  SaveFailure& operator=(const SaveFailure&) = delete;

  int StepError(SaveStep s) override;
  ssize_t Write(int fd, const char* data, size_t count) override;

  bool failing = false;
  SaveStep step = SaveStep::Create;
  int errorNumber = 0;
  size_t shortWrites = 0;
  int writeCalls = 0;

 private:
  SaveSystemCalls* previous_;
};

}  // namespace files
