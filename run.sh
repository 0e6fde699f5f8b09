#!/usr/bin/env bash
# Builds the project if needed and starts the fuzzy workbench on the small
# sample project in an SDL window. With --headless SCRIPT it runs the event
# script instead (no display needed); further arguments go to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/build.sh" >/dev/null
bin="$here/build/bin"
sample="$here/assets/projects/SMALL.FPL"

if [ "${1:-}" = "--headless" ]; then
    if [ $# -lt 2 ]; then
        echo "usage: ./run.sh [--headless SCRIPT] [workbench arguments...]" >&2
        exit 2
    fi
    script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
    shift 2
    exec "$bin/fuzzy-workbench" "$sample" --headless "$script" "$@"
fi
exec "$bin/fuzzy-workbench" "$sample" "$@"
