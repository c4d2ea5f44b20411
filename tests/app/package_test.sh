#!/usr/bin/env bash
# The Debian package of a build folder: built with cpack, unpacked into a
# scratch root, checked (contents, dependencies, desktop entry, metainfo, one
# version everywhere, the installed documentation's links, the copyright
# file's form, no trace of the build tree), and the installed program run
# headless from another folder on a fresh user's tables.
#   package_test.sh BUILD_DIR [PACKAGE.deb]   (without a package, cpack makes one)
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ $# -ge 2 ]; then
  deb=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
else
  (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null) ||
    fail "cpack -G DEB failed"
  deb=$(ls "$scratch"/out/*.deb)
fi
[ -f "$deb" ] || fail "no package"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
prefix=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep '/bin/fitwright$' | sed 's|^\./||; s|/bin/fitwright$||')
[ -n "$prefix" ] || fail "no bin/fitwright in the package"
installed="$root/$prefix"
for file in bin/fitwright bin/fitwright-db share/fitwright/norme.ind share/fitwright/norme.dat \
  share/applications/fitwright.desktop share/icons/hicolor/scalable/apps/fitwright.svg \
  share/metainfo/io.github.fitwright.metainfo.xml share/man/man1/fitwright.1.gz \
  share/man/man1/fitwright-db.1.gz share/doc/fitwright/LICENSE share/doc/fitwright/copyright \
  share/doc/fitwright/README.data.md share/doc/fitwright/school-setup.md \
  share/doc/fitwright/changelog.gz share/doc/fitwright/README.md share/doc/fitwright/CLASSROOM.md \
  share/doc/fitwright/HEADLESS.md share/doc/fitwright/README.web.md; do
  [ -e "$installed/$file" ] || fail "$file is not in the package"
done
dpkg-deb -c "$deb" | grep 'etc/fitwright/fitwright.conf$' >/dev/null || fail "no administrator's file"
dpkg-deb -e "$deb" "$scratch/control"
grep -q '/fitwright/fitwright.conf$' "$scratch/control/conffiles" || fail "the configuration is no conffile"

# Dependencies come from the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libpng16-16 libsdl2-2.0-0; do
  case "$depends" in *"$library"*) ;; *) fail "Depends lacks $library: $depends" ;; esac
done

# The installed programs hold no path of the build or source tree (a
# sanitizer build keeps its source file names for its reports, by design).
source_dir=$(grep '^CMAKE_HOME_DIRECTORY:' "$build/CMakeCache.txt" | cut -d= -f2)
sanitized=$(grep -c '^FITWRIGHT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" || true)
for program in "$installed/bin/fitwright" "$installed/bin/fitwright-db"; do
  [ "$sanitized" -eq 0 ] || break
  if strings "$program" | grep -F -e "$build" -e "$source_dir" >/dev/null; then
    fail "$program refers to the build tree: $(strings "$program" | grep -F -e "$build" -e "$source_dir" | head -3)"
  fi
done

desktop="$installed/share/applications/fitwright.desktop"
grep -q "^Exec=/$prefix/bin/fitwright --user-tables$" "$desktop" || fail "desktop Exec: $(grep ^Exec "$desktop")"
grep -q '^Categories=Education;Engineering;$' "$desktop" || fail "desktop categories"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$installed/share/metainfo/io.github.fitwright.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate"
fi
zcat "$installed/share/man/man1/fitwright.1.gz" | grep -q "^.SH EXIT STATUS" || fail "manual page"

# One version everywhere: the package's, the program's, both manual pages',
# the metainfo's release and the change log's top entry; one release date for
# the manual pages, the metainfo and the change log.
version=$(dpkg-deb -f "$deb" Version)
program_version=$("$installed/bin/fitwright" --version)
[ "$program_version" = "fitwright $version" ] || fail "version: package $version, program '$program_version'"
changelog_top=$(zcat "$installed/share/doc/fitwright/changelog.gz" | head -1)
case "$changelog_top" in
  "fitwright ($version) "*) ;;
  *) fail "version: package $version, change log's top entry '$changelog_top'" ;;
esac
changelog_date=$(zcat "$installed/share/doc/fitwright/changelog.gz" |
  sed -n 's/^ -- .*  \(.*\)$/\1/p' | head -1)
release_date=$(date -u -d "$changelog_date" +%Y-%m-%d) || fail "change log date '$changelog_date'"
for page in fitwright.1 fitwright-db.1; do
  th=$(zcat "$installed/share/man/man1/$page.gz" | grep -m1 '^\.TH')
  case "$th" in
    *"\"$release_date\" \"fitwright $version\""*) ;;
    *) fail "version: package $version of $release_date, $page '$th'" ;;
  esac
done
release=$(grep -m1 '<release ' "$installed/share/metainfo/io.github.fitwright.metainfo.xml")
case "$release" in
  *"version=\"$version\" date=\"$release_date\""*) ;;
  *) fail "version: package $version of $release_date, metainfo '$release'" ;;
esac

# The installed documentation: every relative link leads to a page of the
# folder, and the README names no path of the source tree.
doc="$installed/share/doc/fitwright"
for page in "$doc"/*.md; do
  while IFS= read -r target; do
    case "$target" in *://* | mailto:* | '#'*) continue ;; esac
    [ -e "$doc/${target%%#*}" ] || fail "$(basename "$page") links to $target, which the package lacks"
  done < <(grep -o '\]([^)]*)' "$page" | sed 's/^](//; s/)$//')
done
if grep -n -E '(^|[ `(])(tools|build|docs|tests)/' "$doc/README.md"; then
  fail "the installed README names a path of the source tree"
fi

# The copyright file in Debian's machine-readable form: the format line, every
# Files paragraph with its Copyright and License, and every licence named by a
# short name given in full in a paragraph of its own.
copyright="$doc/copyright"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: no DEP-5 format line"
awk '
  function close_paragraph() {
    if (files && (!copyright || license == "")) { print "a Files paragraph lacks Copyright or License"; bad = 1 }
    if (files && license != "") used[license] = 1
    if (!files && license != "" && text) given[license] = 1
    files = 0; copyright = 0; license = ""; text = 0
  }
  /^$/ { close_paragraph(); next }
  /^Files:/ { files = 1 }
  /^Copyright:/ { copyright = 1 }
  /^License:/ { license = $2 }
  /^ / && license != "" { text = 1 }
  END {
    close_paragraph()
    for (name in used) if (!(name in given)) { print "licence " name " is not given in full"; bad = 1 }
    exit bad
  }' "$copyright" >&2 || fail "copyright: not in DEP-5 form"

# The installed program, run from another folder on a new user's tables: the
# shipped tables are found beside it (../share/fitwright), the folder is
# seeded, and the script's shot is taken.
elsewhere="$scratch/elsewhere"
home="$scratch/home"
mkdir -p "$elsewhere" "$home"
printf 'wait 300\nclick 160 15\nwait 500\nshot chercher.png\nkey Esc\nwait 400\nkey q\nwait 400\n' \
  >"$elsewhere/script.txt"
status=0
(cd "$elsewhere" && env -u FITWRIGHT_DATA_SOURCE -u FITWRIGHT_ACCESS_CODE HOME="$home" \
  XDG_CONFIG_HOME= XDG_DATA_HOME= FITWRIGHT_ADMIN_CONFIG="$scratch/none.conf" \
  "$installed/bin/fitwright" --headless script.txt --user-tables >"$scratch/out.txt" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "installed run ended with $status: $(cat "$scratch/out.txt")"
[ -s "$elsewhere/chercher.png" ] || fail "no shot from the installed run"
cmp -s "$home/.local/share/fitwright/norme.dat" "$installed/share/fitwright/norme.dat" ||
  fail "the user's folder was not seeded with the installed tables"
[ -f "$home/.local/share/fitwright/.fitwright-shipped" ] || fail "no stamp in the seeded folder"
"$installed/bin/fitwright-db" check "$home/.local/share/fitwright" >/dev/null ||
  fail "fitwright-db check on the seeded folder"
echo "package OK: $(basename "$deb")"
