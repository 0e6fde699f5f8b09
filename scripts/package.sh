#!/usr/bin/env bash
# Configures and builds the project into build/ and makes the Debian package
# there with CPack; prints the package's path.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/build.sh"
cd "$here/build"
rm -f korvalin_*.deb
cpack -G DEB
ls "$here"/build/korvalin_*.deb
