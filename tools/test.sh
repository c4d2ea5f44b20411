#!/usr/bin/env bash
# Builds fitwright with its tests and runs them.
#   tools/test.sh                   GCC build in build-test/
#   tools/test.sh --compiler clang  clang 14 build in build-clang/
#   tools/test.sh --sanitize        AddressSanitizer + UndefinedBehaviorSanitizer build in
#                                   build-asan/ (build-asan-clang/ with --compiler clang)
# FITWRIGHT_WERROR=ON makes every compiler warning an error (CI sets it); JOBS
# sets the number of parallel jobs (default: every processor).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
compiler=gcc
sanitize=0
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=1 ;;
    --compiler)
      [ $# -gt 1 ] || { echo "test.sh: --compiler needs gcc or clang" >&2; exit 2; }
      compiler="$2"
      shift
      ;;
    *) echo "test.sh: unknown option $1 (--sanitize, --compiler gcc|clang)" >&2; exit 2 ;;
  esac
  shift
done
packages=("${build_packages[@]}" "${test_packages[@]}")
options=(-DFITWRIGHT_WERROR="${FITWRIGHT_WERROR:-OFF}")
case "$compiler" in
  gcc) build="$here/build-test" suffix="" ;;
  clang)
    packages+=("${clang_packages[@]}")
    options+=(-DCMAKE_CXX_COMPILER=clang++-14)
    build="$here/build-clang" suffix="-clang"
    ;;
  *) echo "test.sh: unknown compiler $compiler (gcc or clang)" >&2; exit 2 ;;
esac
if [ "$sanitize" -eq 1 ]; then
  build="$here/build-asan$suffix"
  options+=(-DCMAKE_BUILD_TYPE=Debug -DFITWRIGHT_SANITIZE=ON -DFITWRIGHT_BENCHMARKS=OFF)
  if [ "$compiler" = clang ]; then
    packages+=(libclang-rt-14-dev) # clang's sanitizer runtimes
  fi
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  options+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
ensure_packages "${packages[@]}"
jobs="${JOBS:-$(nproc)}"
cmake -S "$here" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
