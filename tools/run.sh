#!/usr/bin/env bash
# Builds fitwright and runs it on the user's copy of the shipped database.
# Extra arguments go to the program (for example: --scale 2, --fullscreen).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
ensure_packages "${build_packages[@]}"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFITWRIGHT_TESTS=OFF \
  -DFITWRIGHT_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fitwright shipped_database -j"$(nproc)" >/dev/null
exec "$build/app/fitwright" --user-tables "$@"
