#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, so the libFuzzer targets build too) and runs every test, fuzz runs included, through CTest;
# then builds the programs whose code runs threads with ThreadSanitizer and runs them again. First it
# checks that every C and C++ file is laid out as .clang-format says.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/check-format.sh"
build=${BRAMBLE_TEST_BUILD:-$root/build/test}
jobs=$(nproc)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAMBLE_SANITIZE=ON -DBRAMBLE_FUZZ=ON -DBRAMBLE_TESTS=ON
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TZ=UTC
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600)

tsan=${BRAMBLE_TSAN_BUILD:-$root/build/tsan}
CC=clang CXX=clang++ cmake -S "$root" -B "$tsan" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAMBLE_TSAN=ON -DBRAMBLE_TESTS=ON
cmake --build "$tsan" -j "$jobs" --target threaded_tests
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cd "$tsan"
# ThreadSanitizer slows every thread several times over: half as many at once keeps the timing-bound
# waits of the connection tests far from their limits.
ctest --output-on-failure -j "$(( (jobs + 1) / 2 ))" --timeout 600 -L threads
