#!/usr/bin/env bash
# Builds fitwright's web page into a folder that any static web server can
# serve (default build-web/site; give another folder to write it there):
#   bash tools/web.sh [FOLDER]
#   python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site
# The shipped database is built natively first (build-web-native) and packaged
# with the page; the program is then built with Debian's emscripten
# (build-web). Set JOBS to limit the parallel jobs (default: up to 8).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
ensure_packages cmake make g++ pkg-config libpng-dev emscripten node-acorn brotli gzip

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
  -DCMAKE_CXX_FLAGS="-include $here/web/libcxx_compat.h" -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG" \
  -DFITWRIGHT_WEB_DATA_DIR="$native/data" >/dev/null
cmake --build "$wasm" --target fitwright_web -j"$jobs" >/dev/null

# The site: the program's files named by their content hash, the page told
# those names, a service worker caching exactly this set, and gzip (and
# brotli, when installed) copies of everything for servers that send them.
page="$wasm/page"
site="${1:-$wasm/site}"
rm -rf "$site.tmp"
mkdir -p "$site.tmp"
declare -A named
for file in fitwright.js fitwright.wasm fitwright.data; do
  hash="$(sha256sum "$page/$file" | cut -c1-12)"
  named[$file]="fitwright.$hash.${file#fitwright.}"
  cp "$page/$file" "$site.tmp/${named[$file]}"
done
# The page's modules lose their comments and spaces (emscripten's own
# JavaScript optimiser).
modules=(page.js view.js keys.js tables.js address.js contrast.js run_state.js bar.js update.js)
for module in "${modules[@]}"; do
  node /usr/share/emscripten/tools/acorn-optimizer.js "$page/$module" minifyWhitespace --exportES6 \
    >"$site.tmp/$module"
done
cp "$page/manifest.webmanifest" "$page/icon.svg" "$site.tmp/"
files_json="{\"fitwright.js\": \"${named[fitwright.js]}\", \"fitwright.wasm\": \"${named[fitwright.wasm]}\", \"fitwright.data\": \"${named[fitwright.data]}\"}"
sed -e "s|<script type=\"module\" src=\"page.js\"></script>|<script type=\"application/json\" id=\"fw-files\">$files_json</script>\n&|" \
    -e "s|href=\"fitwright.js\"|href=\"${named[fitwright.js]}\"|" \
    "$page/index.html" >"$site.tmp/index.html"
version="$(cat "$site.tmp"/* | sha256sum | cut -c1-16)"
list=""
for file in index.html "${modules[@]}" manifest.webmanifest icon.svg "${named[fitwright.js]}" \
  "${named[fitwright.wasm]}" "${named[fitwright.data]}"; do
  list="$list  '$file',\n"
done
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$here/web/sw.js" >"$site.tmp/sw.js.full"
node /usr/share/emscripten/tools/acorn-optimizer.js "$site.tmp/sw.js.full" minifyWhitespace >"$site.tmp/sw.js"
rm "$site.tmp/sw.js.full"
for file in "$site.tmp"/*; do
  gzip -9 -n -k "$file"
  if command -v brotli >/dev/null; then brotli -q 11 -k "$file"; fi
done
# What a visitor downloads, compressed; the page must stay under 300 kB with
# gzip (every server and browser has it).
gzipTotal="$(cat "$site.tmp"/*.gz | wc -c)"
sizes="compressed site: $gzipTotal bytes with gzip"
if command -v brotli >/dev/null; then sizes="$sizes, $(cat "$site.tmp"/*.br | wc -c) with brotli"; fi
echo "$sizes" >&2
limit=300000
if [ "$gzipTotal" -gt "$limit" ]; then
  echo "web.sh: the gzip copies come to $gzipTotal bytes, more than $limit" >&2
  exit 1
fi
rm -rf "$site"
mv "$site.tmp" "$site"
(cd "$site" && pwd)
