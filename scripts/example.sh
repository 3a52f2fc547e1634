#!/usr/bin/env bash
# Installs the dependencies and the platform's error-text files, builds what the main example
# needs (libvexa, the simulated device plug-ins and the stand-ins; no tests) and runs it
# (examples/acquire.c): one acquisition on the simulated digitizer. The system configuration
# reads examples/devices.json, where "Scope1" is the digitizer, and the loader finds the
# digitizer's plug-in libraries (<build>/devices/simulated) and libvexa (<build>/lib) in the
# build tree.
#   example.sh                      install, build (VEXA_JOBS sets the parallelism), run
#   example.sh --run-only BUILD_DIR run the example of an existing build, nothing else; BUILD_DIR
#                                   is taken relative to the caller's directory
set -euo pipefail

usage() {
  echo "usage: $0 [--run-only BUILD_DIR]" >&2
  exit 2
}

build=""
case "$#:${1:-}" in
  0:) ;;
  2:--run-only)
    # Resolved before anything changes directory, so that it is the caller's relative path.
    [ -d "$2" ] || { echo "example.sh: no build directory $2" >&2; exit 1; }
    build=$(cd -- "$2" && pwd) ;;
  *) usage ;;
esac

root=$(cd -- "$(dirname -- "$0")/.." && pwd)
cd -- "$root"

run() {
  local exe=$1/examples/vexa_acquire_example
  [ -x "$exe" ] || { echo "example.sh: $exe is missing; build it first" >&2; exit 1; }
  ZUSYSAPI_STANDIN_DEVICES="$root/examples/devices.json" \
  LD_LIBRARY_PATH="$1/devices/simulated:$1/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    "$exe"
}

# The library reads its error texts below the shared directory: the path written in
# /etc/ambrel/share/share.dir, else /usr/local/ambrel/share. A platform installation puts its
# files there; this copies the project's own, as such an installation would.
install_share() {
  local share=/usr/local/ambrel/share sudo_cmd=""
  if [ -r /etc/ambrel/share/share.dir ]; then
    share=$(sed -e 's/^[[:space:]]*//' -e 's/[[:space:]/]*$//' /etc/ambrel/share/share.dir)
  fi
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd mkdir -p "$share"
  $sudo_cmd cp -R "$root/platform/share/." "$share/"
  echo "example.sh: error texts installed in $share/errors"
}

if [ -n "$build" ]; then
  run "$build"
  exit
fi

bash scripts/install-deps.sh
install_share
jobs=${VEXA_JOBS:-$(nproc)}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$jobs" --target vexa_example
run "$root/build/release"
