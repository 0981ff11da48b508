#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# With --sanitize: a second build with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan, and the tests run there.
# With --tsan: the tests of the parts that run threads (platform, serial
# port, controller link) built with ThreadSanitizer in build-tsan.
# AC_WERROR=ON in the environment turns warnings into errors (as in CI);
# AC_JOBS sets how many jobs build and test at once (default: every core).
# The sanitizer builds leave out the link check: it links the same objects
# the same way in every build, and the plain build does it.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ "${AC_SKIP_SETUP:-}" == 1 ]] || scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
werror=(-DAC_WERROR="${AC_WERROR:-OFF}")
if [[ "${1:-}" == "--tsan" ]]; then
  export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp ignore_noninstrumented_modules=1 halt_on_error=1 second_deadlock_stack=1"
  tests=(test_platform_core test_serialport_core test_serialport_gui test_controller_core test_controller_gui)
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAC_TSAN=ON -DAC_BUILD_BENCHMARKS=OFF \
    -DAC_LINK_CHECK=OFF "${werror[@]}" >/dev/null
  cmake --build build-tsan -j"${AC_JOBS:-$(nproc)}" --target "${tests[@]}"
  for t in "${tests[@]}"; do build-tsan/tests/"$t" --gtest_brief=1; done
  exit 0
fi
dir=build
opts=()
if [[ "${1:-}" == "--sanitize" ]]; then
  dir=build-asan
  opts=(-DAC_SANITIZE=ON -DAC_BUILD_BENCHMARKS=OFF -DAC_LINK_CHECK=OFF -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
scripts/build.sh "$dir" "${werror[@]}" "${opts[@]}"
cd "$dir"
ctest --output-on-failure -j"${AC_JOBS:-$(nproc)}"
