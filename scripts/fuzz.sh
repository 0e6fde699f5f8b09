#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and sanitizers in build-fuzz/ and runs one.
#   scripts/fuzz.sh TARGET [SECONDS]   fuzz TARGET for SECONDS (default 60), growing its corpus
#   scripts/fuzz.sh --regress          run every target once over its saved corpus and
#                                      over the inputs in fuzz/crashes/TARGET-*
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/ensure-packages.sh"
build="$here/build-fuzz"
# Undefined behaviour must stop the run like a crash, not just print a line.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# Configured every time, so a build directory made with older flags gets these.
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_FUZZ=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null

# Every target that fuzz/CMakeLists.txt declares.
mapfile -t targets < <(sed -n 's/^korv_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' "$here/fuzz/CMakeLists.txt")

# Every target stays under this much memory; more is a finding. ASan's
# quarantine of freed blocks alone would grow to 256 MB: a small one keeps
# the limit about what the targets hold.
memory=-rss_limit_mb=256
export ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Findings are written here, not into the directory fuzz.sh was started from.
mkdir -p "$build/findings"

run_target() {
    local name=$1; shift
    local corpus="$here/fuzz/corpus/$name"
    mkdir -p "$corpus"
    "$build/bin/$name" "$memory" -artifact_prefix="$build/findings/" "$@" "$corpus"
}

if [ "${1:-}" = "--regress" ]; then
    cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
    failed=()
    for corpus in "$here"/fuzz/corpus/*/; do
        name=$(basename "$corpus")
        [[ " ${targets[*]} " == *" $name "* ]] || failed+=("$name (corpus without a target)")
    done
    for name in "${targets[@]}"; do
        if [ -z "$(ls -A "$here/fuzz/corpus/$name" 2>/dev/null)" ]; then
            failed+=("$name (no saved corpus)")
        elif ! run_target "$name" -runs=0; then
            failed+=("$name")
        fi
        # Inputs that once crashed a target, kept in fuzz/crashes/NAME-*.
        crashes=("$here"/fuzz/crashes/"$name"-*)
        if [ -e "${crashes[0]}" ] && ! "$build/bin/$name" "$memory" -runs=0 "${crashes[@]}"; then
            failed+=("$name (fuzz/crashes)")
        fi
    done
    if [ ${#failed[@]} -ne 0 ]; then
        printf 'fuzz.sh: failed: %s\n' "${failed[@]}" >&2
        exit 1
    fi
    echo "fuzz.sh: ${#targets[@]} targets ran over their corpora without a finding"
else
    name=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] | --regress}
    [[ " ${targets[*]} " == *" $name "* ]] || { echo "fuzz.sh: no fuzz target $name" >&2; exit 2; }
    cmake --build "$build" --parallel "$(nproc)" --target "$name"
    run_target "$name" -max_total_time="${2:-60}" -print_final_stats=1
fi
