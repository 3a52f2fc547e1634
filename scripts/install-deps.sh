#!/usr/bin/env bash
# Installs what vexa needs to build and test on Debian, only where it is missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev python3 libgtest-dev libgmock-dev
          libbenchmark-dev libboost-dev rapidjson-dev liblua5.1-0-dev lua-cjson-dev
          lua-filesystem-dev unicode-data util-linux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
