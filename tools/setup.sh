#!/usr/bin/env bash
# Installs every Debian package arcblade needs to build, test and play. Idempotent: quiet when
# everything is already there. Run as root or with sudo available.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libbullet-dev libsdl2-dev libepoxy-dev libglm-dev nlohmann-json3-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils fonts-dejavu-core
  clang-format python3 jq
)
# The fuzz harnesses (tools/fuzz.sh) need clang and its runtime libraries, libFuzzer included.
[ -n "${ARC_SETUP_FUZZ:-}" ] && PACKAGES+=(clang-14 libclang-rt-14-dev)

missing=()
for pkg in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
