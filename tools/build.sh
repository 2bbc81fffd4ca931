#!/usr/bin/env bash
# Configures and builds arcblade into build/ (after installing what it needs). Extra arguments
# go to the configure step, e.g. tools/build.sh -DARC_BUILD_TESTS=OFF (options: CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build build --parallel "$(nproc)"
