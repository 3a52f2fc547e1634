#!/usr/bin/env bash
# Installs what vexa needs on Debian, only where it is missing.
#   install-deps.sh            everything the test command needs: the product's packages and the
#                              test tools (GoogleTest, benchmark, clang with its sanitizer
#                              run-time, the lld linker, clang-format, clang-tidy, unshare,
#                              pkg-config)
#   install-deps.sh --product  only what building the product and the examples needs (the main
#                              command, scripts/example.sh)
set -euo pipefail
product=(cmake ninja-build g++ python3 libboost-dev rapidjson-dev liblua5.1-0-dev lua-cjson-dev
         lua-filesystem-dev unicode-data)
tests=(clang lld clang-format-14 clang-tidy-14 libgtest-dev libgmock-dev libbenchmark-dev
       util-linux pkgconf)

case "$#:${1:-}" in
  0:) packages=("${product[@]}" "${tests[@]}") ;;
  1:--product) packages=("${product[@]}") ;;
  *) echo "usage: $0 [--product]" >&2; exit 2 ;;
esac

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
[ "${1:-}" != --product ] || exit 0

# The sanitizer and fuzzer run-time must match the clang that is installed (its major version).
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\)\..*/\1/p' | head -n 1)
if [ -z "$clang_major" ]; then
  echo "install-deps: cannot tell the version of the installed clang" >&2
  exit 1
fi
# shellcheck disable=SC2046
install $(missing_of "libclang-rt-${clang_major}-dev")
