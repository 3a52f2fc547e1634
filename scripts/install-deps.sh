#!/usr/bin/env bash
# Installs what vexa needs to build and test on Debian, only where it is missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang lld clang-format-14 clang-tidy-14 python3 libgtest-dev
          libgmock-dev libbenchmark-dev libboost-dev rapidjson-dev liblua5.1-0-dev lua-cjson-dev
          lua-filesystem-dev unicode-data util-linux)

missing_of() {
  local p out=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || out+=("$p")
  done
  echo "${out[@]}"
}

install() {
  [ $# -gt 0 ] || return 0
  local sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "$@"
}

# shellcheck disable=SC2046
install $(missing_of "${packages[@]}")

# The sanitizer and fuzzer run-time must match the clang that is installed (its major version).
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\)\..*/\1/p' | head -n 1)
if [ -z "$clang_major" ]; then
  echo "install-deps: cannot tell the version of the installed clang" >&2
  exit 1
fi
# shellcheck disable=SC2046
install $(missing_of "libclang-rt-${clang_major}-dev")
