#!/usr/bin/env bash
# Rewrites a Debian package so that its bytes depend only on its contents and
# SOURCE_DATE_EPOCH: unpacked, then packed again by dpkg-deb with root as the
# owner of every file, the archive members dated SOURCE_DATE_EPOCH and every
# file date clamped to it (CPack's own archives carry the build's clock).
#   SOURCE_DATE_EPOCH=SECONDS reproducible_deb.sh IN.deb OUT.deb
set -euo pipefail
[ -n "${SOURCE_DATE_EPOCH:-}" ] || { echo "reproducible_deb.sh: SOURCE_DATE_EPOCH is not set" >&2; exit 2; }
in=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 022
dpkg-deb -R "$in" "$work/root"
# dpkg-deb clamps the dates it packs to SOURCE_DATE_EPOCH; the unpacked
# folders are dated now, so they are clamped with the files.
dpkg-deb --root-owner-group -Zxz -z9 -Sextreme --threads-max=1 -b "$work/root" "$work/out.deb" >/dev/null
mv "$work/out.deb" "$out"
