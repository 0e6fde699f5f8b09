#!/usr/bin/env bash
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
    local project=$1 script=$2
    "$bin/fuzzy-workbench" "$project" --headless "$script" 2>/dev/null || [ $? -eq 3 ]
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

cat > "$work/monitoring.txt" <<SCRIPT
wait 300
key M
wait 8000
snap $docs/monitoring.png
SCRIPT
workbench "$here/assets/projects/SMALL.FPL" "$work/monitoring.txt"

if ! command -v Xvfb >/dev/null || ! command -v import >/dev/null; then
    echo "the station's picture needs Xvfb and ImageMagick (apt-get install xvfb imagemagick)" >&2
    exit 1
fi
Xvfb :77 -screen 0 1280x960x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
(cd "$here/assets" && DISPLAY=:77 "$bin/tavinor" --card=sim robots/quorvel.rbt sceneries/workcell.scn moves/demo.mov >/dev/null 2>&1) &
station=$!
sleep 10
DISPLAY=:77 import -window root "$docs/robot-station.png"
kill $station 2>/dev/null || true
