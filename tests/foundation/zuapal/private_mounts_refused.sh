#!/bin/sh
# The private-mount wrapper, run without the right to make a mount namespace (as user nobody),
# must fail and say why instead of running the test outside the namespace.
# nobody runs a copy in a directory of its own, so that the checkout may lie where nobody cannot
# read (a home directory of mode 0700, say).
set -u
wrapper=$1
dir=$(mktemp -d /tmp/vexa_private_mounts.XXXXXX) || exit 1
trap 'rm -rf "$dir"' EXIT
chmod 0755 "$dir"
cp "$wrapper" "$dir/private_mounts.sh" && chmod 0644 "$dir/private_mounts.sh" || exit 1
out=$(cd / && setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh "$dir/private_mounts.sh" \
  --tmpfs /mnt -- /bin/true 2>&1)
rc=$?
if [ "$rc" -eq 0 ]; then
  echo "FAIL: the wrapper passed without a private mount namespace" >&2
  exit 1
fi
case "$out" in
  *"no private mount namespace"*) echo "refused as expected: $out" ;;
  *) echo "FAIL: exit $rc without the reason: $out" >&2; exit 1 ;;
esac
