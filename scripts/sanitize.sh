#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything with gcc, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test; any sanitizer finding fails its test.
#   scripts/sanitize.sh [CTEST ARGS...]   e.g. -R toolbox to run some tests only
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/ensure-packages.sh"
build="$here/build-asan"
flags="-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# Configured every time, so a build directory made with older flags gets these.
# The runtime comes with each executable; REVE.ZIV and the other shared objects
# are linked against it too and resolve its symbols from the process.
CC=gcc CXX=g++ cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# A finding ends its process with status 23 (ASan, LSan) or 24 (UBSan), so the
# test fails. ASan and LSan reports also go to sanitizer-logs/, and any report
# there fails the run, even one from a program a test starts and expects to fail
# (gcc's UBSan ignores log_path beside ASan: its reports stay on stderr).
logs="$build/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:exitcode=23:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1:log_path=$logs/asan"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=24"
status=0
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@") || status=$?
if compgen -G "$logs/*" >/dev/null; then
    for log in "$logs"/*; do
        echo "=== $log"
        cat "$log"
    done
    echo "sanitize.sh: sanitizer findings above" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
