#!/usr/bin/env bash
# What tools/package.sh relies on, on the package of a build folder:
#   package_checks_test.sh versions BUILD_DIR
#     a package whose change log, manual page or metainfo names another
#     version than the package's fails tests/app/package_test.sh;
#   package_checks_test.sh reproducible BUILD_DIR
#     two cpack runs at different times, each passed through
#     tools/reproducible_deb.sh, give the same bytes, and every date in the
#     package is SOURCE_DATE_EPOCH or earlier.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mode=$1
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
make_package() {  # make_package OUT_DIR
  (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$1" >/dev/null) || fail "cpack failed"
  ls "$1"/*.deb
}

case "$mode" in
  versions)
    deb=$(make_package "$scratch/out")
    version=$(dpkg-deb -f "$deb" Version)
    dpkg-deb -R "$deb" "$scratch/sound"
    # Each case: the file changed, and how.
    cases=(
      "share/doc/fitwright/changelog.gz|changelog"
      "share/man/man1/fitwright.1.gz|man"
      "share/man/man1/fitwright-db.1.gz|man"
      "share/metainfo/io.github.fitwright.metainfo.xml|metainfo"
    )
    for entry in "${cases[@]}"; do
      file=${entry%%|*}
      kind=${entry##*|}
      rm -rf "$scratch/root" && cp -a "$scratch/sound" "$scratch/root"
      path=$(find "$scratch/root" -path "*/$file" | head -1)
      [ -n "$path" ] || fail "no $file in the package"
      case "$kind" in
        changelog) zcat "$path" | sed "1s/($version)/($version.9)/" | gzip -9n >"$path.new" ;;
        man) zcat "$path" | sed "1s/fitwright $version/fitwright $version.9/" | gzip -9n >"$path.new" ;;
        metainfo) sed "s/<release version=\"$version\"/<release version=\"$version.9\"/" "$path" >"$path.new" ;;
      esac
      mv "$path.new" "$path"
      dpkg-deb --root-owner-group -b "$scratch/root" "$scratch/tampered.deb" >/dev/null
      if bash "$here/tests/app/package_test.sh" "$build" "$scratch/tampered.deb" >"$scratch/log" 2>&1; then
        fail "a package with $file at version $version.9 passed the check"
      fi
      grep -q "FAIL: version" "$scratch/log" || fail "$file at another version: $(cat "$scratch/log")"
    done
    echo "version mismatches fail the package check"
    ;;
  reproducible)
    export SOURCE_DATE_EPOCH=$(git -C "$here" log -1 --format=%ct 2>/dev/null || echo 1798000000)
    first=$(make_package "$scratch/one")
    sleep 1.1
    second=$(make_package "$scratch/two")
    bash "$here/tools/reproducible_deb.sh" "$first" "$scratch/one.deb"
    bash "$here/tools/reproducible_deb.sh" "$second" "$scratch/two.deb"
    a=$(sha256sum <"$scratch/one.deb")
    b=$(sha256sum <"$scratch/two.deb")
    [ "$a" = "$b" ] || fail "two packages of one build differ: $a $b"
    # Every member and every file is dated SOURCE_DATE_EPOCH or earlier.
    limit=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M')
    while read -r stamp; do
      [[ "$stamp" > "$limit" ]] && fail "a file of the package is dated $stamp, after $limit"
    done < <(dpkg-deb -c "$scratch/one.deb" | awk '{print $4 " " $5}')
    mkdir -p "$scratch/members" && (cd "$scratch/members" && ar xo "$scratch/one.deb")
    while read -r member; do
      [ "$(stat -c %Y "$scratch/members/$member")" -le "$SOURCE_DATE_EPOCH" ] ||
        fail "member $member dated after SOURCE_DATE_EPOCH"
    done < <(ar t "$scratch/one.deb")
    echo "reproducible: $a"
    ;;
  *) fail "unknown mode $mode" ;;
esac
