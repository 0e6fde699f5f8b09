#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the README's pictures under docs/: the workbench's screens through
# its headless screen, the robot station in a virtual X server (Xvfb).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/build.sh" >/dev/null
bin="$here/build/bin"
docs="$here/docs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the workbench on a project with an event script; a used-up script
# ends the run with status 3.
workbench() {
    local args=$1 script=$2
    # shellcheck disable=SC2086 # the project and its options
    "$bin/fuzzy-workbench" $args --headless "$script" 2>/dev/null || [ $? -eq 3 ]
}

cat > "$work/main.txt" <<SCRIPT
wait 300
snap $docs/workbench-main.png
SCRIPT
workbench "$here/assets/projects/FULL.FPL" "$work/main.txt"

cat > "$work/editor.txt" <<SCRIPT
wait 300
key Enter
wait 300
key Tab
key Tab
wait 300
snap $docs/variable-editor.png
SCRIPT
workbench "$here/assets/projects/SMALL.FPL" "$work/editor.txt"

# The control surface of the cold valve, the flow rate standing at 25 l/min
# (Options -> Control surface, Z, and the curve generator's constant), with
# the cursor put on the map by a click.
cat > "$work/surface.txt" <<SCRIPT
wait 300
key o
key Up
key Enter
wait 100
key z
key Down
key Enter
wait 100
key c
key 3
key Enter
type 25
key Enter
key Enter
wait 100
click 330 190
wait 100
snap $docs/control-surface.png
SCRIPT
workbench "$here/assets/projects/FEATURES.FPL" "$work/surface.txt"

# The controller is sent to the simulated PLC, and monitoring watches the
# PLC's sine inputs.
"$bin/plcsim" --pty "$work/plc" --inputs "$here/assets/projects/SMALL-inputs.csv" >/dev/null &
plcsim=$!
for _ in $(seq 100); do [ -e "$work/plc" ] && break; sleep 0.05; done
cat > "$work/monitoring.txt" <<SCRIPT
wait 300
key T
wait 3000
key M
wait 30000
snap $docs/monitoring.png
SCRIPT
REVE_COM1="$work/plc" workbench "$here/assets/projects/SMALL.FPL --link" "$work/monitoring.txt"
kill $plcsim

# A view with the end effector's path traced, halfway through a move, drawn
# off-screen as a view window draws it.
(cd "$here/assets" && "$bin/tavinor-cli" render robots/quorvel.rbt --scenery sceneries/workcell.scn \
    --move moves/limits.mov --time 10 --trace --view side1 --size 640x480 --out "$docs/robot-trace.png")

if ! command -v Xvfb >/dev/null || ! command -v import >/dev/null; then
    echo "the station's picture needs Xvfb and ImageMagick (apt-get install xvfb imagemagick)" >&2
    exit 1
fi
display=99
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x960x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
(cd "$here/assets" && DISPLAY=":$display" exec "$bin/tavinor" --card=sim \
    robots/quorvel.rbt sceneries/workcell.scn moves/demo.mov >/dev/null 2>&1) &
station=$!
# The start picture stands for six seconds.
sleep 10
DISPLAY=":$display" import -window root "$docs/robot-station.png"
kill $station

# ./run.sh --plant in a window: SMALL heats its room from 15 to 20 degrees,
# and to 22 from 600 s of PLC time on, ten times as fast as real time. After
# a chart of 419 samples (220 ms each) Stop shows the history.
(cd "$here" && DISPLAY=":$display" PLCSIM_TIME_SCALE=10 exec ./run.sh --plant >/dev/null 2>&1) &
loop=$!
window=""
for _ in $(seq 100); do
    window=$(DISPLAY=":$display" xdotool search --name '^fuzzy-workbench' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
done
sleep 2
DISPLAY=":$display" xdotool key m
sleep 1
DISPLAY=":$display" xdotool key y
sleep 94
DISPLAY=":$display" xdotool key s
# The pointer out of the way, on the empty panel under the buttons.
DISPLAY=":$display" xdotool mousemove 20 900
sleep 2
eval "$(DISPLAY=":$display" xdotool getwindowgeometry --shell "$window")"
DISPLAY=":$display" import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
    -filter point -resize 640x480 "$docs/monitoring-plant.png"
# Back to the main screen, File -> End of program.
for k in Escape f e; do
    DISPLAY=":$display" xdotool key $k
    sleep 1
done
wait $loop
