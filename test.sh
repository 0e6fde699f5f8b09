#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test; exits non-zero when one fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/build.sh"
cd "$here/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
