#!/bin/sh
# Runs a command with the translator's shared directory (/etc/ambrel/share/share.dir) made of the
# given English and German error-text directories. Run it inside private_mounts.sh --overlay /etc.
# Usage: with_share.sh ENGLISH_DIR GERMAN_DIR -- COMMAND [ARG]...
set -eu
english=$1
german=$2
shift 3
share=$(mktemp -d)
mkdir -p "$share/errors" /etc/ambrel/share
cp -r "$english" "$share/errors/English"
cp -r "$german" "$share/errors/German"
echo "$share" >/etc/ambrel/share/share.dir
rc=0
"$@" || rc=$?
rm -rf "$share"
exit $rc
