#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as .clang-format wants it
# (the Debian clang-format that scripts/setup.sh installs). Prints the files
# that are not, and how to mend them, and fails then.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ "${AC_SKIP_SETUP:-}" == 1 ]] || scripts/setup.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h')
bad=()
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done
if ((${#bad[@]})); then
  echo "Not formatted as .clang-format wants (${#bad[@]} files):"
  printf '  %s\n' "${bad[@]}"
  echo "Mend with: clang-format -i <file>..."
  exit 1
fi
echo "format: ${#files[@]} files checked, all formatted"
