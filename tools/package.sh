#!/usr/bin/env bash
# Builds the Debian package from a clean build folder (build-package/, made
# anew each time) with the /usr prefix, checks it (tests/app/package_test.sh:
# contents, dependencies, desktop entry, metainfo, no build-tree path, and the
# installed program run from a scratch root) and leaves it in out/.
#   bash tools/package.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
ensure_packages "${build_packages[@]}" "${package_packages[@]}"
build="$here/build-package"
rm -rf "$build"
# Debian's build flags with every hardening option (fortified functions,
# stack protector, read-only relocations bound at start); the source and build
# paths are mapped away, so the programs hold neither.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DFITWRIGHT_TESTS=OFF -DFITWRIGHT_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags -ffile-prefix-map=$here=. -ffile-prefix-map=$build=." \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
(cd "$build" && cpack -G DEB -B "$here/out" >/dev/null)
rm -rf "$here/out/_CPack_Packages"
deb=$(ls -t "$here"/out/fitwright_*.deb | head -1)
bash "$here/tests/app/package_test.sh" "$build" "$deb"
echo "$deb"
