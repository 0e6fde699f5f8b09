#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and sanitizers in build-fuzz/ and runs one.
#   scripts/fuzz.sh TARGET [SECONDS]   fuzz TARGET for SECONDS (default 60), growing its corpus
#   scripts/fuzz.sh --regress          run every target once over its saved corpus
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/ensure-packages.sh"
build="$here/build-fuzz"
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_FUZZ=ON \
        -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
fi
cmake --build "$build" --parallel "$(nproc)"

run_target() {
    local name=$1; shift
    local corpus="$here/fuzz/corpus/$name"
    mkdir -p "$corpus"
    "$build/bin/$name" "$@" "$corpus"
}

if [ "${1:-}" = "--regress" ]; then
    for corpus in "$here"/fuzz/corpus/*/; do
        name=$(basename "$corpus")
        [ -x "$build/bin/$name" ] || continue
        run_target "$name" -runs=0
    done
else
    name=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] | --regress}
    run_target "$name" -max_total_time="${2:-60}" -print_final_stats=1
fi
