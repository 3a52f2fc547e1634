#!/usr/bin/env bash
# Installs the packages the product needs and the platform's error-text files, builds the product
# (target vexa_example: libvexa, libvexacxp, every library they load at run time and the examples;
# no tests) and runs the two examples: examples/acquire.c, one acquisition on a simulated
# digitizer, then examples/two_instruments.c, one session over two simulated digitizers. The
# system configuration reads examples/devices.json ("Scope1", "ScopeA", "ScopeB"), and the loader
# finds the digitizer's plug-in libraries (<build>/devices/simulated), libvexa and libvexacxp
# (<build>/lib) and the stand-ins they open (<build>/platform/...) in the build tree. Afterwards
# `cmake --install build/release --prefix P` installs what was built.
#   example.sh                      install, build (VEXA_JOBS sets the parallelism), run
#   example.sh --run-only BUILD_DIR run the examples of an existing build, nothing else; BUILD_DIR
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
  local exe path
  # libvexa and libvexacxp open these by name: the plug-ins, the synchronisation library, the IVI
  # engine (libvexacxp opens "libivi.so" itself) and the translator manager. The loader path names
  # the engine's directory too: where a sanitizer run-time intercepts dlopen, the library's own
  # RUNPATH is not searched.
  path="$1/devices/simulated:$1/lib:$1/platform/zumeld:$1/platform/ivi:$1/platform/zuxlator/full"
  for exe in "$1/examples/vexa_acquire_example" "$1/examples/vexa_two_instruments_example"; do
    [ -x "$exe" ] || { echo "example.sh: $exe is missing; build it first" >&2; exit 1; }
  done
  for exe in "$1/examples/vexa_acquire_example" "$1/examples/vexa_two_instruments_example"; do
    ZUSYSAPI_STANDIN_DEVICES="$root/examples/devices.json" \
    LD_LIBRARY_PATH="$path${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
      "$exe"
  done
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

bash scripts/install-deps.sh --product
install_share
jobs=${VEXA_JOBS:-$(nproc)}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$jobs" --target vexa_example
run "$root/build/release"
