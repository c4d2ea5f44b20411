#!/usr/bin/env bash
# Builds the database fuzz target with clang (coverage, ASan, UBSan) in
# build-fuzz/ and runs it on a corpus folder.
#   tools/fuzz.sh [CORPUS_DIR] [libFuzzer options...]
# e.g. tools/fuzz.sh fuzz-corpus -jobs=4 -workers=4 -runs=3000000
# The corpus folder (default fuzz-corpus/, seeded with the shipped database)
# and any crash files stay in the folder the script was started in.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
ensure_packages "${build_packages[@]}" "${fuzz_packages[@]}"
cxx="$(command -v clang++-14 || command -v clang++)"
build="$here/build-fuzz"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DFITWRIGHT_FUZZ=ON -DFITWRIGHT_TESTS=OFF -DFITWRIGHT_BENCHMARKS=OFF -DFITWRIGHT_SDL=OFF >/dev/null
cmake --build "$build" -j"$(($(nproc) < 8 ? $(nproc) : 8))" --target fuzz_tolerances shipped_database
corpus="${1:-fuzz-corpus}"
[ $# -gt 0 ] && shift
if [ ! -d "$corpus" ]; then
  mkdir -p "$corpus"
  # Seeds: the first 40 positions of the shipped database as one input (2-byte
  # index length, a choice byte, index, data; inputs are capped at 16 KiB),
  # and three positions of the limits CSV in its comma and its semicolon form
  # (index length 0: the whole body is also read as the CSV).
  python3 - "$build/data" "$here/data/limits.csv" "$corpus" <<'PY'
import sys, pathlib
d, csv, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
index = (d / "norme.ind").read_bytes()[: 9 * 40]
data = (d / "norme.dat").read_bytes()[: 163 * 41]
(out / "shipped").write_bytes(len(index).to_bytes(2, "little") + b"\x07" + index + data)
lines = csv.read_text().splitlines()
rows = [l for l in lines[1:] if l.split(",")[0] in ("H7", "g6", "js6")]
comma = lines[0] + "\n" + "\n".join(rows) + "\n"
semicolon = "\ufeff" + lines[0].replace(",", ";") + "\r\n" + "\r\n".join(
    ";".join(f.replace(".", ",") for f in r.split(",")) for r in rows) + "\r\n"
(out / "csv_comma").write_bytes(b"\0\0\x07" + comma.encode())
(out / "csv_semicolon").write_bytes(b"\0\0\x07" + semicolon.encode("utf-8"))
PY
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$build/tools/fuzz_tolerances/fuzz_tolerances" "$corpus" "$@"
