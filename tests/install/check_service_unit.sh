#!/usr/bin/env bash
# Checks the unit distline-irc@.service: systemd-analyze verify finds no
# fault in its instance distline-irc@example (with the program path
# pointed at the staged distline, so nothing of this machine is used), and
# the instance runs the bot on its own settings file and state folder.
#
# Usage: check_service_unit.sh UNIT STAGED_DISTLINE CONFIGDIR WORK
set -euo pipefail
unit=$1 distline=$2 configdir=$3 work=$4

rm -rf "$work"
mkdir -p "$work"
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
expected="/usr/bin/distline irc --config $configdir/%i.ini --store \${STATE_DIRECTORY}"
if [[ $exec_start != "$expected" ]]; then
  echo "ExecStart is '$exec_start', expected '$expected'" >&2
  exit 1
fi
for setting in DynamicUser=yes StateDirectory=distline/%i Restart=on-failure \
  ProtectSystem=strict NoNewPrivileges=yes PrivateTmp=yes; do
  grep -qxF "$setting" "$unit" || { echo "the unit lacks $setting" >&2; exit 1; }
done

sed "s|^ExecStart=/usr/bin/distline |ExecStart=$distline |" "$unit" >"$work/distline-irc@.service"
# verify reports unknown keys and bad values on its output but still
# succeeds: any output is a fault. --man=no: the manual pages are staged,
# not installed.
set +e
report=$(systemd-analyze verify --man=no "$work/distline-irc@example.service" 2>&1)
status=$?
set -e
if [[ $status -ne 0 || -n $report ]]; then
  echo "systemd-analyze verify failed ($status):" >&2
  echo "$report" >&2
  exit 1
fi
echo "systemd-analyze verify passes on distline-irc@example"
