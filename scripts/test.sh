#!/usr/bin/env bash
# Installs the dependencies and runs the whole test suite three times over:
#   1. g++ build, every test;
#   2. clang build under AddressSanitizer + UndefinedBehaviorSanitizer, every test and the fuzz targets;
#   3. g++ build under ThreadSanitizer, the concurrency tests;
# and checks the code style (clang-format, clang-tidy) after the first build.
# It ends with its own CPU time (user + sys of everything it ran) and wall time beside the budget.
# VEXA_JOBS sets the parallelism (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
budget_cpu=4500
start=$SECONDS
log=$(mktemp)
phases=$(mktemp)

times_file=$(mktemp)
# Seconds in the last line of `times` ("user sys" of the children as 1m2.345s).
seconds_of_times() {
  tail -n 1 "$1" | awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, a, /[ms]/); s += a[1] * 60 + a[2] } printf "%.1f", s }'
}
# cpu_now: CPU seconds (user + sys) of the finished children of this shell. `times` must run in
# this shell itself, not in a pipeline or a command substitution, which would be a fresh child.
children_cpu() {
  times >"$times_file"
  cpu_now=$(seconds_of_times "$times_file")
}
# phase NAME COMMAND... — runs the command and notes its CPU and wall time.
phase() {
  local name=$1 cpu0 t0
  shift
  children_cpu
  cpu0=$cpu_now
  t0=$SECONDS
  "$@"
  children_cpu
  echo "$name $(awk -v a="$cpu0" -v b="$cpu_now" 'BEGIN { printf "%.0f", b - a }') $((SECONDS - t0))" >>"$phases"
}
# count_results LOG: one closing line over the ctest summaries in LOG.
count_results() {
  python3 - "$1" <<'PY'
import re, sys
passed = failed = 0
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    m = re.search(r"tests passed, (\d+) tests failed out of (\d+)", line)
    if m:
        failed += int(m.group(1))
        passed += int(m.group(2)) - int(m.group(1))
print("vexa: %d passed, %d failed" % (passed, failed))
PY
}
report() {
  local rc=$?
  children_cpu
  echo "vexa: phases (CPU s, wall s):"
  awk '{ printf "  %-14s %6.0f %5d\n", $1, $2, $3 }' "$phases"
  echo "vexa: CPU $(printf '%.0f' "$cpu_now") s (user + sys) of a budget of ${budget_cpu} s; wall $((SECONDS - start)) s"
  # The closing line over the suites that ran; a failure stops the command where it happens.
  count_results "$log"
  [ "$rc" -eq 0 ] || echo "vexa: stopped with exit status $rc"
  rm -f "$log" "$phases" "$times_file"
  exit "$rc"
}
trap report EXIT

phase install-deps bash scripts/install-deps.sh
jobs=${VEXA_JOBS:-$(nproc)}
# Large pages for the heap of every program it runs (glibc 2.35 and later; ignored before): the
# compilers, clang-tidy and the linker touch hundreds of megabytes each, and where the kernel
# gives large pages only on request, small-page faults and TLB misses are a large part of their
# time.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1

# The trees carry line tables only: what a backtrace or a sanitizer report names (function, file,
# line), for far less compile and link work than full debug information. The code is optimised as
# the build type says.
line_tables=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
             "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
             "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
phase release-build eval 'cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "${line_tables[@]}" &&
  cmake --build build/release -j "$jobs"'
phase release-tests eval 'ctest --test-dir build/release -j "$jobs" --output-on-failure | tee -a "$log"'

# The style check on the release build's compile database. It runs alone: beside a build it
# costs more CPU time than it saves wall time, since the two only contend for the same cores.
phase style-check env VEXA_JOBS="$jobs" bash scripts/check-style.sh build/release

phase asan-build eval 'cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DVEXA_SANITIZE=address,undefined -DVEXA_FUZZ=ON "${line_tables[@]}" &&
  cmake --build build/asan -j "$jobs"'

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
phase asan-tests eval 'ctest --test-dir build/asan -j "$jobs" --output-on-failure | tee -a "$log"'
unset ASAN_OPTIONS UBSAN_OPTIONS

phase tsan-build eval 'cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_SANITIZE=thread \
      "${line_tables[@]}" &&
  cmake --build build/tsan -j "$jobs" --target vexa_tsan_tests'
# Without address-space randomisation where the system lets us: gcc 12's ThreadSanitizer cannot
# map its shadow memory on kernels that randomise more address bits than it expects.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
phase tsan-tests eval 'TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "${norandom[@]}" ctest --test-dir build/tsan -j "$jobs" -L concurrency --no-tests=ignore --output-on-failure | tee -a "$log"'

# Benchmarks of the release build, briefly, for their figures (ctest already ran each once).
run_benchmarks() {
  local b
  for b in build/release/bench/*/bench_*; do
    if [ -x "$b" ]; then "$b" --benchmark_min_time=0.1; fi
  done
}
phase benchmarks run_benchmarks
