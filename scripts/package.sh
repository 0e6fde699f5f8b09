#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages (dpkg-buildpackage -b) from a copy of the working
# tree in build-package/, so that neither the tree nor build/ sees the package
# build, and checks them with lintian; the packages, the .changes and the
# .buildinfo stay in build-package/. Arguments go to dpkg-buildpackage
# (-j8, for instance); DEB_BUILD_OPTIONS works as usual (nocheck skips the
# tests).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/ensure-packages.sh"
out="$here/build-package"
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
src="$out/korvalin-$version"
rm -rf "$out"
mkdir -p "$src"

# The files git tracks and the new ones it does not ignore, as they are now.
(
    cd "$here"
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            [ -e "$file" ] && printf '%s\0' "$file"
        done |
        tar --null --files-from=- -cf -
) | tar -xf - -C "$src"

(cd "$src" && dpkg-buildpackage -b -uc -us "$@")
rm -rf "$src"
lintian --fail-on error,warning "$out/korvalin_${version}_${arch}.changes"
ls "$out"/*.deb
