#!/usr/bin/env bash
# Whether scripts/run (scripts/start-client) takes a device as configured, and so starts no demo: a
# portal host in the environment or in the settings file, where the client
# reads it (the file NAS_SDK_CONFIG names, else its configuration folder's).
# Usage: device_configured_test.sh SCRIPT
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME WANTED ENVIRONMENT... : runs the script in ENVIRONMENT alone.
expect() {
  local name=$1 wanted=$2
  shift 2
  if env -i HOME="$work/home" PATH="$PATH" "$@" bash "$script"; then got=configured; else got=none; fi
  if [ "$got" != "$wanted" ]; then
    echo "FAILED: $name: $got, wanted $wanted"
    failures=$((failures + 1))
  fi
}

mkdir -p "$work/home/.config/nas_client" "$work/xdg/nas_client"
printf 'portalHost=portal.example.org\n' > "$work/named.ini"
printf '[General]\nportalHost = "portal.example.org:8443"\n' > "$work/general.ini"
printf 'signKey=abc\n[other]\nportalHost=portal.example.org\n' > "$work/other-section.ini"
printf 'portalHost=\n' > "$work/empty.ini"
printf 'mapKey=0123\n' > "$work/no-host.ini"

expect "nothing configured" none
expect "host in the environment" configured NAS_SDK_PORTAL_HOST=127.0.0.1:4433
expect "empty host in the environment over the file's" none NAS_SDK_PORTAL_HOST= NAS_SDK_CONFIG="$work/named.ini"
expect "file named by NAS_SDK_CONFIG" configured NAS_SDK_CONFIG="$work/named.ini"
expect "host in [General], quoted" configured NAS_SDK_CONFIG="$work/general.ini"
expect "host in another section" none NAS_SDK_CONFIG="$work/other-section.ini"
expect "empty host" none NAS_SDK_CONFIG="$work/empty.ini"
expect "file without a host" none NAS_SDK_CONFIG="$work/no-host.ini"
expect "named file missing" none NAS_SDK_CONFIG="$work/missing.ini"
cp "$work/named.ini" "$work/home/.config/nas_client/sdk.ini"
expect "sdk.ini in the configuration folder" configured
expect "XDG_CONFIG_HOME elsewhere" none XDG_CONFIG_HOME="$work/xdg"
cp "$work/named.ini" "$work/xdg/nas_client/sdk.ini"
expect "sdk.ini under XDG_CONFIG_HOME" configured XDG_CONFIG_HOME="$work/xdg"
expect "NAS_SDK_CONFIG over the folder's file" none NAS_SDK_CONFIG="$work/no-host.ini"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
