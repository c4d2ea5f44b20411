#!/usr/bin/env bash
# The web page's end-to-end test: builds the page (tools/web.sh), checks the
# browser build's number conversions against the native ones, serves the page
# (two deploys of it, the second with changed shipped tables, and a folder
# the test redeploys into) on 127.0.0.1 with python3's http.server on a free
# port, and the page alone with Debian's nginx under web/README.md's server
# block, runs e2e.mjs in Debian's chromium through playwright-core (no
# browser download) and stops both servers.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tests="$here/tests/web"
source "$here/tools/deps.sh"
ensure_packages chromium python3 nginx-light libnginx-mod-http-brotli-static
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool (18 or later) is needed" >&2; exit 1; }
done
browser="$(command -v chromium)" || { echo "run.sh: chromium is not on PATH" >&2; exit 1; }
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="${JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"

page="$(bash "$here/tools/web.sh")"
native="$here/build-web-native"
work="$here/build-web/e2e"
rm -rf "$work"
mkdir -p "$work"

# The conversions emscripten's libc++ lacks come from web/libcxx_compat.h:
# they must print exactly what the native standard library prints.
g++ -std=c++20 -O2 -Wall -Wextra "$tests/charconv_check.cpp" -o "$work/charconv_native"
em++ -std=c++20 -O2 -Wall -Wextra -include "$here/web/libcxx_compat.h" -sENVIRONMENT=node \
  "$tests/charconv_check.cpp" -o "$work/charconv.js"
"$work/charconv_native" >"$work/charconv_native.txt"
node --no-experimental-fetch "$work/charconv.js" >"$work/charconv_web.txt"
if ! diff -u "$work/charconv_native.txt" "$work/charconv_web.txt"; then
  echo "not ok - number conversions of the browser build differ from the native ones" >&2
  exit 1
fi
echo "ok - number conversions of the browser build match the native ones"

# The native program's picture of the same search, for comparison.
cmake --build "$native" --target fitwright -j"$jobs" >/dev/null
# Its own empty configuration folders: a user's settings (a screen saver
# delay) must not change the picture.
mkdir -p "$work/config" "$work/data-home"
(cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data-home" \
  FITWRIGHT_DATA_SOURCE="$native/data" "$native/app/fitwright" \
  --headless "$tests/search.script" --data-dir "$work/native-data")

# playwright-core from the lock file; its browser download stays off.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if [ ! -d "$tests/node_modules/playwright-core" ]; then
  (cd "$tests" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
fi

# Two deploys on one origin (one browser copy of the tables): v1 is the page
# as built, v2 the same page shipping tables with one value changed (H7 over
# 24 up to 30 mm: upper deviation 22 instead of 21). The package of the
# shipped files is the two files one after the other, so the changed one
# (same sizes) replaces it as it is.
serve="$work/serve"
mkdir -p "$serve/v2"
ln -s "$page" "$serve/v1"
cp -a "$page"/. "$serve/v2/"
rm -f "$serve/v2"/*.gz "$serve/v2"/*.br
sed 's/^H7,24,30,21,0$/H7,24,30,22,0/' "$here/data/limits.csv" >"$work/limits-v2.csv"
grep -q '^H7,24,30,22,0$' "$work/limits-v2.csv"
"$native/tools/fitwright-db/fitwright-db" build --force --shipped-set "$work/limits-v2.csv" \
  "$work/shipped-v2" >/dev/null 2>&1
v2data="$(cd "$serve/v2" && ls fitwright.*.data)"
cat "$work/shipped-v2/norme.ind" "$work/shipped-v2/norme.dat" >"$serve/v2/$v2data"
cmp -s "$serve/v2/$v2data" "$page/$v2data" && { echo "run.sh: the changed tables are the same" >&2; exit 1; }
[ "$(stat -c %s "$serve/v2/$v2data")" = "$(stat -c %s "$page/$v2data")" ] ||
  { echo "run.sh: the changed tables differ in size" >&2; exit 1; }

# A folder the test redeploys into while its tabs are open: first the page as
# built, then deploy2 (v2's files with a service worker of another version).
mkdir -p "$serve/live"
cp -a "$page"/. "$serve/live/"
deploy2="$work/deploy2"
mkdir -p "$deploy2"
cp -a "$serve/v2"/. "$deploy2/"
sed -i -E "s/(version=['\"])([0-9a-f]{16})/\1\2-2/" "$deploy2/sw.js"
! cmp -s "$deploy2/sw.js" "$page/sw.js" || { echo "run.sh: the second deploy's worker is the same" >&2; exit 1; }

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
wait_for_port() {  # port pid log
  for _ in $(seq 100); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $1), 1)" 2>/dev/null && return 0
    kill -0 "$2" 2>/dev/null || { cat "$3" >&2; exit 1; }
    sleep 0.1
  done
  echo "run.sh: nothing answers on port $1" >&2
  exit 1
}
port="$(free_port)"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$serve" >"$work/server.log" 2>&1 &
server=$!
nginx_pid=""
trap 'kill "$server" $nginx_pid 2>/dev/null || true; wait "$server" $nginx_pid 2>/dev/null || true' EXIT
wait_for_port "$port" "$server" "$work/server.log"

# nginx with the README's server block as written, only its listen and root
# lines changed, in an http block holding nothing else (so the types and
# headers checked are the block's own). The main file stands next to
# Debian's mime.types as /etc/nginx/nginx.conf does and loads Debian's
# modules as it does; one process in the foreground, its files in $work/nginx.
ngx="$work/nginx"
mkdir -p "$ngx/tmp"
ln -s /etc/nginx/mime.types "$ngx/mime.types"
awk '/^```nginx$/ { on = 1; next } on && /^```$/ { exit } on' "$here/web/README.md" >"$ngx/readme.conf"
grep -q '^  listen 80;$' "$ngx/readme.conf" && grep -q '^  root /srv/fitwright;$' "$ngx/readme.conf" ||
  { echo "run.sh: web/README.md's nginx block lacks 'listen 80;' or 'root /srv/fitwright;'" >&2; exit 1; }
nginx_port="$(free_port)"
sed -e "s|^  listen 80;$|  listen 127.0.0.1:$nginx_port;|" -e "s|^  root /srv/fitwright;$|  root $page;|" \
  "$ngx/readme.conf" >"$ngx/fitwright.conf"
cat >"$ngx/nginx.conf" <<CONF
daemon off;
master_process off;
pid $ngx/nginx.pid;
error_log $ngx/error.log;
include /etc/nginx/modules-enabled/*.conf;
events {}
http {
  access_log off;
  client_body_temp_path $ngx/tmp/body;
  proxy_temp_path $ngx/tmp/proxy;
  fastcgi_temp_path $ngx/tmp/fastcgi;
  uwsgi_temp_path $ngx/tmp/uwsgi;
  scgi_temp_path $ngx/tmp/scgi;
  include $ngx/fitwright.conf;
}
CONF
nginx -q -t -c "$ngx/nginx.conf" -e "$ngx/error.log" || { cat "$ngx/error.log" >&2; exit 1; }
nginx -c "$ngx/nginx.conf" -e "$ngx/error.log" &
nginx_pid=$!
wait_for_port "$nginx_port" "$nginx_pid" "$ngx/error.log"

extra=""
[ "$(id -u)" -eq 0 ] && extra="--no-sandbox"
size() { stat -c %s "$page"/fitwright.*."$1"; }
echo "page: $(size wasm) bytes of .wasm, $(size js) bytes of .js, $(size data) bytes of data;" \
  "compressed: $(cat "$page"/*.gz | wc -c) bytes with gzip" \
  "$(ls "$page"/*.br >/dev/null 2>&1 && echo ", $(cat "$page"/*.br | wc -c) with brotli")"
FITWRIGHT_PAGE_URL="http://127.0.0.1:$port/v1/index.html" \
  FITWRIGHT_PAGE2_URL="http://127.0.0.1:$port/v2/index.html" CHROMIUM="$browser" \
  FITWRIGHT_SITE_DIR="$page" FITWRIGHT_NGINX_URL="http://127.0.0.1:$nginx_port/" \
  FITWRIGHT_LIVE_URL="http://127.0.0.1:$port/live/index.html" FITWRIGHT_LIVE_DIR="$serve/live" \
  FITWRIGHT_DEPLOY2_DIR="$deploy2" \
  FITWRIGHT_SEARCH_SHOT="$work/search.png" FITWRIGHT_CHROMIUM_ARGS="$extra" \
  FITWRIGHT_FAILURE_SHOT="$work/failure.png" \
  node "$tests/e2e.mjs"
