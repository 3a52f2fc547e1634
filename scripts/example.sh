#!/usr/bin/env bash
# Installs the dependencies, builds vexa and runs the main example (examples/acquire.c): one
# acquisition on the simulated digitizer. The system configuration reads examples/devices.json,
# where "Scope1" is the digitizer, and the loader finds the digitizer's plug-in libraries
# (<build>/devices/simulated) and libvexa (<build>/lib) in the build tree.
#   example.sh                      install, build (VEXA_JOBS sets the parallelism), run
#   example.sh --run-only BUILD_DIR run the example of an existing build, nothing else
set -euo pipefail
cd "$(dirname "$0")/.."

run() {
  local build=$1
  ZUSYSAPI_STANDIN_DEVICES="$PWD/examples/devices.json" \
  LD_LIBRARY_PATH="$build/devices/simulated:$build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    "$build/examples/vexa_acquire_example"
}

if [ "${1:-}" = "--run-only" ]; then
  run "$(cd "${2:?a build directory}" && pwd)"
  exit
fi

bash scripts/install-deps.sh
jobs=${VEXA_JOBS:-$(nproc)}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$jobs"
run "$PWD/build/release"
