#!/bin/sh
# Runs a command with the translator's shared directory (/etc/ambrel/share/share.dir) pointing at
# the given directory, the error texts of every shipped language below its errors/ directory.
# Run it inside private_mounts.sh --overlay /etc.
# Usage: with_share.sh SHARE_DIR -- COMMAND [ARG]...
set -eu
share=$1
shift 2
mkdir -p /etc/ambrel/share
echo "$share" >/etc/ambrel/share/share.dir
exec "$@"
