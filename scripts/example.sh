#!/usr/bin/env bash
# Installs the dependencies, builds vexa and runs the main example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release --target vexa_main_example
build/release/examples/vexa_main_example
