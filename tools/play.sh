#!/usr/bin/env bash
# Installs, builds and starts the game in a window. Extra arguments go to arcblade. Only the
# game is built (no test programs), so a fresh clone reaches the window quickly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh -DARC_BUILD_TESTS=OFF
exec ./build/app/arcblade "$@"
