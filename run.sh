#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the project if needed and runs the main job:
#   ./run.sh                    the fuzzy workbench on the small sample project, linked
#                               to the PLC simulator on a pseudo-terminal, in a window
#   ./run.sh --headless SCRIPT  the same on the headless screen, driven by SCRIPT
#   ./run.sh --plant [...]      the same, with the simulated PLC running SMALL against
#                               its heating process (PLC time PLCSIM_TIME_SCALE, default
#                               10, times as fast as real time)
#   ./run.sh robot              the robot station with the sample robot, scenery and
#                               move on the simulated I/O card
# Further arguments go to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/build.sh" >/dev/null
bin="$here/build/bin"

if [ "${1:-}" = "robot" ]; then
    shift
    cd "$here/assets"
    exec "$bin/tavinor" --card=sim robots/quorvel.rbt sceneries/workcell.scn moves/demo.mov "$@"
fi

plc=()
if [ "${1:-}" = "--plant" ]; then
    shift
    plc=(--load "$here/assets/projects/SMALL.FPL" --plant "$here/assets/plants/SMALL-heating.plant"
         --time-scale "${PLCSIM_TIME_SCALE:-10}")
fi

args=()
if [ "${1:-}" = "--headless" ]; then
    if [ $# -lt 2 ]; then
        echo "usage: ./run.sh [--plant] [--headless SCRIPT] [workbench arguments...]" >&2
        exit 2
    fi
    args=(--headless "$(cd "$(dirname "$2")" && pwd)/$(basename "$2")")
    shift 2
fi

# The simulated PLC stands at the other end of a pseudo-terminal for as long
# as the workbench runs.
link_dir=$(mktemp -d)
"$bin/plcsim" --pty "$link_dir/plc" "${plc[@]}" >/dev/null &
plcsim_pid=$!
trap 'kill "$plcsim_pid" 2>/dev/null; wait "$plcsim_pid" 2>/dev/null; rm -rf "$link_dir"' EXIT
for _ in $(seq 100); do
    [ -e "$link_dir/plc" ] && break
    sleep 0.05
done

REVE_COM1="$link_dir/plc" "$bin/fuzzy-workbench" --link \
    "$here/assets/projects/SMALL.FPL" "${args[@]}" "$@"
