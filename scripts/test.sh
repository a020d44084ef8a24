#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, starts a sound server
# and runs the whole test suite. Fails when any test fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TREMOLUX_BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" -DTREMOLUX_WERROR=ON -DTREMOLUX_BUILD_TESTS=ON
"$top/scripts/start-sound-server.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
