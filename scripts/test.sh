#!/usr/bin/env bash
# Installs the dependencies and runs the whole test suite three times over:
#   1. g++ build, every test;
#   2. clang build under AddressSanitizer + UndefinedBehaviorSanitizer, every test and the fuzz targets;
#   3. g++ build under ThreadSanitizer, the concurrency tests;
# and checks the code style (clang-format, clang-tidy) after the first build.
# VEXA_JOBS sets the parallelism (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${VEXA_JOBS:-$(nproc)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure | tee -a "$log"
VEXA_JOBS=$jobs bash scripts/check-style.sh build/release

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DVEXA_SANITIZE=address,undefined -DVEXA_FUZZ=ON
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
ctest --test-dir build/asan -j "$jobs" --output-on-failure | tee -a "$log"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_SANITIZE=thread
cmake --build build/tsan -j "$jobs" --target vexa_tsan_tests
# Without address-space randomisation where the system lets us: gcc 12's ThreadSanitizer cannot
# map its shadow memory on kernels that randomise more address bits than it expects.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
"${norandom[@]}" ctest --test-dir build/tsan -j "$jobs" -L concurrency --no-tests=ignore --output-on-failure | tee -a "$log"

# Benchmarks of the release build, briefly, for their figures (ctest already ran each once).
for b in build/release/bench/*/bench_*; do
  [ -x "$b" ] && "$b" --benchmark_min_time=0.1
done

# One closing line over the three runs (a failing run has already stopped the script).
python3 - "$log" <<'PY'
import re, sys
passed = failed = 0
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    m = re.search(r"tests passed, (\d+) tests failed out of (\d+)", line)
    if m:
        failed += int(m.group(1))
        passed += int(m.group(2)) - int(m.group(1))
print("vexa: %d passed, %d failed" % (passed, failed))
PY
