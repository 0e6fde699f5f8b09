#!/usr/bin/env bash
# Builds the project if needed and runs the main job.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/build.sh" >/dev/null
bin="$here/build/bin"
sample="$here/assets/projects/SMALL.FPL"

echo "Evaluating $sample on a few input vectors:"
printf '%s\n' "-0.5 0.5" "0 0" "0.25 -0.75" "1 1" | "$bin/fpl" eval "$sample"
