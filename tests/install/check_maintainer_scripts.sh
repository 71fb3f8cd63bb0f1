#!/usr/bin/env bash
# Runs the distline package's maintainer scripts as dpkg would, one row of
# the table below each, with systemd's helpers replaced by recorders, in a
# private mount namespace whose /run/systemd/system says that systemd runs
# and whose /etc/systemd/system holds an instance the administrator
# enabled (distline-irc@mybot), a unit of the administrator's own under
# the same name, and another package's link. Nothing on this machine is
# touched. Needs a mount namespace: root outside a chroot, or a user who may
# make user namespaces.
#
# Usage: check_maintainer_scripts.sh CONTROL_DIR WORK
set -uo pipefail
control=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin"

namespace=(unshare --mount)
[[ $(id -u) -eq 0 ]] || namespace=(unshare --mount --map-root-user)
# The skip names the cause: unshare's own words, and what they mean here.
if ! refusal=$("${namespace[@]}" true 2>&1); then
  refusal=${refusal:-unshare failed}
  if [[ $(id -u) -ne 0 ]]; then
    cause="not root, and this user may not make a user namespace"
  elif [[ $refusal == *"root filesystem propagation"* ]] || ischroot 2>/dev/null; then
    cause="the root folder is no mount point (a chroot), so unshare cannot make the new namespace's mounts private"
  else
    cause="this machine (a container?) allows no new mount namespace even to root"
  fi
  echo "skipped: no mount namespace for the maintainer scripts: $cause ($refusal)"
  exit 77
fi

for tool in deb-systemd-helper deb-systemd-invoke systemctl; do
  printf '#!/bin/sh\necho "%s $*" >>"$CALLS"\n' "$tool" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

# One dpkg call in the sandbox: prints the recorded calls, then the links
# left in the sandbox's /etc/systemd/system.
run_script() {
  local calls=$work/calls
  : >"$calls"
  CALLS=$calls PATH=$work/bin:$PATH "${namespace[@]}" bash -c '
    set -e
    mount -t tmpfs sandbox /run
    mkdir -p /run/systemd/system
    mount -t tmpfs sandbox /etc/systemd/system
    mkdir -p /etc/systemd/system/multi-user.target.wants
    ln -s /lib/systemd/system/distline-irc@.service \
      /etc/systemd/system/multi-user.target.wants/distline-irc@mybot.service
    ln -s /lib/systemd/system/other.service /etc/systemd/system/multi-user.target.wants/other.service
    echo "[Service]" >/etc/systemd/system/distline-irc@own.service
    "$@" >/dev/null
    find /etc/systemd/system -mindepth 1 ! -type d -printf "left %P\n" | sort
  ' sandbox "$@"
  local status=$?
  cat "$calls"
  return $status
}

failed=0
row=0
# Rows: the script and its arguments | what it must call and leave, ";"
# between lines.
while IFS='|' read -r command expected; do
  row=$((row + 1))
  read -r -a words <<<"$command"
  actual=$(run_script "$control/${words[0]}" "${words[@]:1}" | sort | paste -sd';')
  expected=$(tr ';' '\n' <<<"$expected" | sed 's/^ *//; s/ *$//' | sort | paste -sd';')
  if [[ $actual != "$expected" ]]; then
    echo "row $row, $command:" >&2
    echo "  expected: $expected" >&2
    echo "  got:      $actual" >&2
    failed=1
  fi
done <<'ROWS'
prerm remove | deb-systemd-invoke stop distline-irc@*.service; left distline-irc@own.service; left multi-user.target.wants/distline-irc@mybot.service; left multi-user.target.wants/other.service
prerm upgrade 1.0.0-1 | left distline-irc@own.service; left multi-user.target.wants/distline-irc@mybot.service; left multi-user.target.wants/other.service
postinst configure | deb-systemd-helper unmask distline-irc@.service; deb-systemd-helper update-state distline-irc@.service; systemctl --system daemon-reload; left distline-irc@own.service; left multi-user.target.wants/distline-irc@mybot.service; left multi-user.target.wants/other.service
postinst configure 1.0.0-1 | deb-systemd-helper unmask distline-irc@.service; deb-systemd-helper update-state distline-irc@.service; systemctl --system daemon-reload; deb-systemd-invoke try-restart distline-irc@*.service; left distline-irc@own.service; left multi-user.target.wants/distline-irc@mybot.service; left multi-user.target.wants/other.service
postrm remove | systemctl --system daemon-reload; deb-systemd-helper mask distline-irc@.service; left distline-irc@own.service; left multi-user.target.wants/distline-irc@mybot.service; left multi-user.target.wants/other.service
postrm purge | deb-systemd-helper purge distline-irc@.service; deb-systemd-helper unmask distline-irc@.service; left distline-irc@own.service; left multi-user.target.wants/other.service
ROWS
exit $failed
