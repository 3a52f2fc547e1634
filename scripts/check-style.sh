#!/usr/bin/env bash
# The code-style checks of the test command:
#  - every tracked C/C++ file is formatted as .clang-format says (clang-format-14), in parallel;
#  - clang-tidy (.clang-tidy) finds nothing in src/ and platform/, warnings as errors, over the
#    compile database of the build directory given (default build/release), each file once, in
#    parallel.
# Usage: check-style.sh [BUILD_DIR] ; VEXA_JOBS sets the parallelism (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
jobs=${VEXA_JOBS:-$(nproc)}

git ls-files -z '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' |
  xargs -0 -n 32 -P "$jobs" clang-format-14 --dry-run --Werror
echo "check-style: formatting clean"

if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-style: $build/compile_commands.json is missing; configure that build first" >&2
  exit 1
fi
out=$(mktemp)
db=$(mktemp -d)
trap 'rm -rf "$out" "$db"' EXIT
# One compile command per file: the shared code is compiled once per flavour, and the flavours
# differ only in the namespace and component name (foundation/flavour.h), so a second pass over the
# same file finds nothing new.
python3 - "$build/compile_commands.json" "$db/compile_commands.json" <<'PY'
import json, sys
seen, kept = set(), []
for entry in json.load(open(sys.argv[1], encoding="utf-8")):
    if entry["file"] not in seen:
        seen.add(entry["file"])
        kept.append(entry)
json.dump(kept, open(sys.argv[2], "w", encoding="utf-8"), indent=1)
PY
if ! run-clang-tidy-14 -p "$db" -j "$jobs" -quiet "^$PWD/(src|platform)/" >"$out" 2>&1; then
  grep -E "(warning|error): " "$out" | sort -u >&2 || cat "$out" >&2
  echo "check-style: clang-tidy found faults" >&2
  exit 1
fi
echo "check-style: clang-tidy clean"
