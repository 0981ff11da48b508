#!/usr/bin/env bash
# Installs what is missing, builds the program (and the mail provider it
# loads) and starts it. The tests, benchmarks and link checks are built by
# scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The same configuration as scripts/build.sh, so the test command goes on
# from what is built here.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${AC_JOBS:-$(nproc)}" --target ablaufchronistik
exec build/app/ablaufchronistik
