#!/usr/bin/env bash
# Builds the Debian package from a clean build folder (build-package/, made
# anew each time) with the /usr prefix, checks it (tests/app/package_test.sh:
# contents, dependencies, desktop entry, metainfo, no build-tree path, and the
# installed program run from a scratch root) and leaves it in out/. The
# package is reproducible: two builds of one commit give the same bytes (its
# dates are the last commit's, or the change log's top entry outside git).
#   bash tools/package.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
ensure_packages "${build_packages[@]}" "${package_packages[@]}"
build="$here/build-package"
rm -rf "$build"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$here" log -1 --format=%ct 2>/dev/null ||
    date -d "$(dpkg-parsechangelog -l "$here/docs/changelog" -S Date)" +%s)
fi
export SOURCE_DATE_EPOCH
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
mkdir -p "$here/out"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
cpack_deb=$(ls "$build"/cpack/fitwright_*.deb)
deb="$here/out/$(basename "$cpack_deb")"
bash "$here/tools/reproducible_deb.sh" "$cpack_deb" "$deb"
bash "$here/tests/app/package_test.sh" "$build" "$deb"
sha256sum "$deb"
