#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# With --sanitize: a second build with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan, and the tests run there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
dir=build
opts=()
if [[ "${1:-}" == "--sanitize" ]]; then
  dir=build-asan
  opts=(-DAC_SANITIZE=ON -DAC_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
scripts/build.sh "$dir" "${opts[@]}"
cd "$dir"
ctest --output-on-failure -j"$(nproc)"
