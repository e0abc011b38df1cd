#!/usr/bin/env bash
# Fails, naming the files, when a C or C++ file of the tree is not laid out as .clang-format says.
# With no arguments it checks every tracked file; otherwise the files named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | grep -v '^deps/')
fi
if ! report=$(clang-format --style=file --dry-run --Werror "${files[@]}" 2>&1); then
  echo "check-format: not laid out as .clang-format says (run clang-format -i on them):" >&2
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
  exit 1
fi
echo "check-format: ${#files[@]} files laid out as .clang-format says"
