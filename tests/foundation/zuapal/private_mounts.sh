#!/bin/sh
# Runs a test in a private mount namespace, so that it may create and change files at fixed
# system paths without touching the machine's own files.
#
# Usage: private_mounts.sh [--tmpfs DIR | --overlay DIR]... -- COMMAND [ARG]...
#   --tmpfs DIR    an empty, writable file system over DIR (DIR must exist)
#   --overlay DIR  DIR keeps its content but becomes writable; changes stay in the namespace
# /tmp is always an empty private file system inside the namespace.
set -eu
if [ "${VEXA_PRIVATE_MOUNTS:-}" != inside ]; then
  VEXA_PRIVATE_MOUNTS=inside exec unshare -m --propagation private /bin/sh "$0" "$@"
fi
unset VEXA_PRIVATE_MOUNTS

mount -t tmpfs vexa-private-tmp /tmp
n=0
while [ $# -gt 0 ]; do
  case "$1" in
    --tmpfs)
      mount -t tmpfs vexa-private "$2"
      shift 2 ;;
    --overlay)
      n=$((n + 1))
      mkdir -p "/tmp/.overlay$n/upper" "/tmp/.overlay$n/work"
      mount -t overlay vexa-private \
        -o "lowerdir=$2,upperdir=/tmp/.overlay$n/upper,workdir=/tmp/.overlay$n/work" "$2"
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
