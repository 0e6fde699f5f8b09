#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the robot station on a virtual X server as a user would, and prints
# how it answers during its long operations:
#   1. a fresh start as ./run.sh robot does, Options -> Working mode (Real),
#      Options -> Command mode (Playback), Move -> Execute, to its end: how
#      long it took against homing + initial position + FullTime, and the
#      station's CPU;
#   2. Execute again from a fresh start, stopped with Esc in homing, in the
#      run to the initial position and in the move, then File -> Exit with
#      the return to the initial position, stopped too;
#   3. the simulation (Command mode Playback, Move -> Execute), stopped with
#      Esc, then run to its end: its time against FullTime and its CPU.
# Throughout, the window manager's ping goes to the station every 50 ms
# (scripts/wm-ping.cpp); each Esc prints when the box saying that the
# operation was stopped appeared, an upper bound of the time the stop took.
# Needs Xvfb and xdotool (apt-get install xvfb xdotool).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in xvfb-run Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "station-responsiveness.sh needs Xvfb and xdotool (apt-get install xvfb xdotool)" >&2
        exit 1
    fi
done
if [ -z "${STATION_ON_XVFB:-}" ]; then
    "$here/scripts/build.sh" >/dev/null
    exec xvfb-run -a -s '-screen 0 1280x1024x24' env STATION_ON_XVFB=1 "$0" "$@"
fi
bin="$here/build/bin"
work=$(mktemp -d)
station=
trap '[ -n "$station" ] && kill "$station" 2>/dev/null; rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -o "$work/wm-ping" "$here/scripts/wm-ping.cpp" -lX11 -ldl

# Screen positions on the 1280x1024 screen: the menus and their items.
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }
working_mode() { click 157 8; click 240 29; }
command_mode() { click 157 8; click 260 51; }
# Notes in began when the operation started.
execute() { click 60 8; xdotool mousemove 92 119; began=$(date +%s.%N); xdotool click 1; }
exit_item() { click 18 8; click 45 123; }
answer() { sleep 0.5; xdotool key Return; sleep 0.5; }

start_station() {
    (cd "$here/assets" && exec "$bin/tavinor" --card=sim robots/quorvel.rbt sceneries/workcell.scn \
        moves/demo.mov >/dev/null 2>&1) &
    station=$!
    xdotool search --sync --name '^Velmora$' >/dev/null
    # The start picture stands for six seconds.
    sleep 7
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$station/stat"; }

# Waits until the station has used no more than a tick of CPU in a second;
# prints how long the operation ran and its share of a core.
wait_idle() {
    local what=$1 ticks0 last now=$began hz ticks
    local -a second=()
    hz=$(getconf CLK_TCK)
    ticks0=$(cpu_ticks)
    last=$ticks0
    while :; do
        sleep 0.1
        ticks=$(cpu_ticks)
        [ "$ticks" -gt "$last" ] && now=$(date +%s.%N)
        last=$ticks
        second+=("$ticks")
        [ ${#second[@]} -gt 10 ] && second=("${second[@]:1}")
        [ ${#second[@]} -eq 10 ] && [ $((ticks - second[0])) -le 1 ] && break
    done
    awk -v w="$what" -v b="$began" -v e="$now" -v t="$((ticks - ticks0))" -v hz="$hz" \
        'BEGIN { printf "%s: %.1f s, CPU %.0f%% of a core\n", w, e - b, 100 * t / hz / (e - b) }'
}

# The machine's load matters to the pulse loop's pacing: say what it was.
load() { echo "   load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"; }

# Pings while an operation runs; with an Esc time, presses Esc then.
ping_during() { "$work/wm-ping" Velmora "$@"; }

# Executes to the end, pinging meanwhile.
execute_to_the_end() {
    local pinger
    "$work/wm-ping" Velmora 300 >"$work/pings" &
    pinger=$!
    execute
    wait_idle "$1"
    load
    kill -TERM "$pinger"
    wait "$pinger" || true
    cat "$work/pings"
}

echo "== the ideal durations, from tavinor-cli on virtual time"
"$bin/tavinor-cli" execute "$here/assets/robots/quorvel.rbt" "$here/assets/moves/demo.mov" --card=sim \
    --iocard="$here/assets/IOCARD.CFG" --virtual-clock | awk '
    /^homing/ { h = $5 } /^initial position/ { i = $6 } /^total planned/ { f = $3 }
    END { printf "homing %.1f s + initial position %.1f s + FullTime %.1f s = %.1f s; with 10%% of FullTime: %.1f s\n",
          h, i, f, h + i + f, h + i + 1.1 * f }'

echo "== 1. Real, Playback, Execute to the end"
start_station
working_mode
command_mode
execute_to_the_end "Execute in real mode"
kill "$station"; wait "$station" 2>/dev/null || true

echo "== 2. Real, Playback, Execute, stopped with Esc in each run, and the return at exit"
start_station
working_mode
command_mode
execute; ping_during 7 5; answer
echo "   (homing, stopped 5 s in)"
execute; ping_during 42 40; answer
echo "   (the initial position, stopped 10 s into it)"
execute; ping_during 27 25; answer
echo "   (the move, stopped a few seconds into it)"
exit_item; xdotool key Return; sleep 0.3; xdotool key Return
ping_during 5 3; answer
echo "   (the return to the initial position at exit, stopped 3 s in)"
sleep 1
if kill -0 "$station" 2>/dev/null; then echo "the station is still running"; exit 1; fi
echo "   the station ended"
station=

echo "== 3. Virtual, Playback, Execute: the simulation stopped with Esc, then to its end"
start_station
command_mode
execute; ping_during 7 5; answer
execute_to_the_end "the simulation (FullTime 26.5 s)"
