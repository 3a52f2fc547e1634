#!/bin/sh
# The private-mount wrapper, run without the right to make a mount namespace (as user nobody),
# must fail and say why instead of running the test outside the namespace.
set -u
wrapper=$1
out=$(setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh "$wrapper" --tmpfs /mnt -- /bin/true 2>&1)
rc=$?
if [ "$rc" -eq 0 ]; then
  echo "FAIL: the wrapper passed without a private mount namespace" >&2
  exit 1
fi
case "$out" in
  *"no private mount namespace"*) echo "refused as expected: $out" ;;
  *) echo "FAIL: exit $rc without the reason: $out" >&2; exit 1 ;;
esac
