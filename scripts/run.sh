#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tremolux.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" -DTREMOLUX_BUILD_TESTS=OFF
exec "${TREMOLUX_BUILD_DIR:-$top/build}/src/app/tremolux" "$@"
