#!/usr/bin/env bash
# Builds fitwright with its tests and runs them.
#   tools/test.sh              normal build in build-test/
#   tools/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
ensure_packages "${build_packages[@]}" "${test_packages[@]}"
build="$here/build-test"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-asan"
  options=(-DCMAKE_BUILD_TYPE=Debug -DFITWRIGHT_SANITIZE=ON -DFITWRIGHT_BENCHMARKS=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
jobs="$(nproc)"
cmake -S "$here" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
