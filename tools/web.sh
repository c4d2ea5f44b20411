#!/usr/bin/env bash
# Builds fitwright's web page into a folder that any static web server can
# serve (default build-web/page; give another folder to copy it there):
#   bash tools/web.sh [FOLDER]
#   python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/page
# The shipped database is built natively first (build-web-native) and packaged
# with the page; the program is then built with Debian's emscripten
# (build-web). Set JOBS to limit the parallel jobs (default: up to 8).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
ensure_packages cmake make g++ pkg-config libpng-dev emscripten node-acorn

# Debian's emscripten runs its JavaScript optimiser with node and acorn.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="${JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
native="$here/build-web-native"
wasm="$here/build-web"

cmake -S "$here" -B "$native" -DCMAKE_BUILD_TYPE=Release -DFITWRIGHT_TESTS=OFF \
  -DFITWRIGHT_BENCHMARKS=OFF -DFITWRIGHT_SDL=OFF >/dev/null
cmake --build "$native" --target shipped_database -j"$jobs" >/dev/null

# libcxx_compat.h adds what emscripten's standard library lacks.
emcmake cmake -S "$here" -B "$wasm" -DCMAKE_BUILD_TYPE=Release -DFITWRIGHT_TESTS=OFF \
  -DFITWRIGHT_BENCHMARKS=OFF -DFITWRIGHT_SDL=OFF \
  -DCMAKE_CXX_FLAGS="-include $here/web/libcxx_compat.h" \
  -DFITWRIGHT_WEB_DATA_DIR="$native/data" >/dev/null
cmake --build "$wasm" --target fitwright_web -j"$jobs" >/dev/null

page="$wasm/page"
if [ $# -ge 1 ]; then
  mkdir -p "$1"
  cp "$page"/index.html "$page"/page.js "$page"/fitwright.js "$page"/fitwright.wasm \
    "$page"/fitwright.data "$1"/
  page="$(cd "$1" && pwd)"
fi
echo "$page"
