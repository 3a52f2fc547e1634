#!/bin/sh
# Runs a test in a private mount namespace, so that it may create and change files at fixed
# system paths without touching the machine's own files.
#
# Usage: private_mounts.sh [--tmpfs DIR | --overlay DIR]... -- COMMAND [ARG]...
#   --tmpfs DIR    an empty, writable file system over DIR (DIR must exist)
#   --overlay DIR  DIR keeps its content but becomes writable; changes stay in the namespace
# Overlay scratch space lives on a private file system over a fresh empty directory, never over
# /tmp: the build tree (and so the test itself) may lie below /tmp.
set -eu
fail() {
  echo "private_mounts.sh: $*; the test cannot run and counts as failed" >&2
  exit 1
}
if [ "${VEXA_PRIVATE_MOUNTS:-}" != inside ]; then
  # A test that needs the namespace never passes without it: say why and fail.
  probe=$(unshare -m --propagation private /bin/true 2>&1) ||
    fail "no private mount namespace (unshare -m needs CAP_SYS_ADMIN: root, or a container that allows it): $probe"
  scratch=$(mktemp -d)
  rc=0
  VEXA_PRIVATE_MOUNTS=inside VEXA_PRIVATE_SCRATCH="$scratch" \
    unshare -m --propagation private /bin/sh "$0" "$@" || rc=$?
  rmdir "$scratch"
  exit $rc
fi
unset VEXA_PRIVATE_MOUNTS
scratch=$VEXA_PRIVATE_SCRATCH
unset VEXA_PRIVATE_SCRATCH

mount -t tmpfs vexa-private-scratch "$scratch" || fail "cannot mount a scratch file system"
n=0
while [ $# -gt 0 ]; do
  case "$1" in
    --tmpfs)
      mount -t tmpfs vexa-private "$2" || fail "cannot mount a file system over $2"
      shift 2 ;;
    --overlay)
      n=$((n + 1))
      mkdir -p "$scratch/overlay$n/upper" "$scratch/overlay$n/work"
      mount -t overlay vexa-private \
        -o "lowerdir=$2,upperdir=$scratch/overlay$n/upper,workdir=$scratch/overlay$n/work" "$2" ||
        fail "cannot make $2 writable with an overlay"
      shift 2 ;;
    --)
      shift
      break ;;
    *)
      echo "private_mounts.sh: unknown option $1" >&2
      exit 2 ;;
  esac
done
exec "$@"
