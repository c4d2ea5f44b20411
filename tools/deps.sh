# Shared by run.sh and test.sh: makes sure the Debian packages a build needs are
# installed. As root it installs what is missing; otherwise it prints the exact
# apt-get line and fails.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

build_packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev)
# The Debian package: dpkg-shlibdeps (dpkg-dev) and file for its dependencies,
# binutils (strings) and the validators of the desktop entry and the metainfo.
package_packages=(dpkg-dev file binutils desktop-file-utils appstream)
# xvfb, xdotool and imagemagick (import) drive and read the real-window test;
# x11-utils (xwininfo) finds the message window by its UTF-8 name; openbox is
# the window manager of the desktop full-screen case.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick x11-utils
  openbox "${package_packages[@]}")
# clang 14, the second compiler the tests are built with (tools/test.sh --compiler clang).
clang_packages=(clang-14)
# clang and its libFuzzer/sanitizer runtimes build the fuzz target (tools/fuzz.sh).
fuzz_packages=("${clang_packages[@]}" libclang-rt-14-dev python3)
