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
  # A seed: the shipped database as one input (2-byte index length, a choice byte, index, data).
  python3 - "$build/data" "$corpus/shipped" <<'PY'
import sys, pathlib
d = pathlib.Path(sys.argv[1])
index = (d / "norme.ind").read_bytes()
data = (d / "norme.dat").read_bytes()
pathlib.Path(sys.argv[2]).write_bytes(len(index).to_bytes(2, "little") + b"\x07" + index + data)
PY
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$build/tools/fuzz_tolerances/fuzz_tolerances" "$corpus" "$@"
