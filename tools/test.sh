#!/usr/bin/env bash
# Installs, builds and runs every test. In CI (CI=true) warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# The game's libraries are built as play.sh builds them, so CI covers the players' build.
bash tools/build.sh -DARC_BUILD_TESTS=ON -DARC_UNITY=ON -DARC_WERROR="$werror"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
