#!/usr/bin/env bash
# Installs, builds and starts the game in a window. Extra arguments go to arcblade. Only the
# game is built (no test programs), in batches of sources, so a fresh clone reaches the window
# quickly (docs/build.md); test.sh builds the game the same way and reuses these objects.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh -DARC_BUILD_TESTS=OFF -DARC_UNITY=ON
exec ./build/app/arcblade "$@"
