#!/usr/bin/env bash
# Installs, builds and starts the game in a window. Extra arguments go to arcblade.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
exec ./build/app/arcblade "$@"
