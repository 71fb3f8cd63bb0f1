#!/usr/bin/env bash
# Installs the Debian packages named on the command line with apt-get
# (scripts/install-deps.sh calls it with the ones missing), so that no
# service starts during the install: a policy-rc.d that refuses every start
# stands while apt-get runs (unless the machine has one of its own). The
# services of packages only the tests use are then disabled too, for the
# tests start their own copies: ngircd would otherwise serve IRC on port
# 6667 of every address from the next boot on. That holds whatever the
# init system (systemd, System V links in a container or chroot), and the
# message says "disabled" only once no start link is left.
set -euo pipefail
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)

# Packages the tests run privately, whose own service stays off.
test_only_services=(ngircd)

policy=/usr/sbin/policy-rc.d
if [[ ! -e $policy ]]; then
  printf '#!/bin/sh\n# scripts/apt-install.sh: no service starts while it installs.\nexit 101\n' |
    "${as_root[@]}" tee "$policy" >/dev/null
  "${as_root[@]}" chmod 755 "$policy"
  trap '"${as_root[@]}" rm -f "$policy"' EXIT
fi

"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "$@"

# The links that would start SERVICE at the next boot: System V start
# links (S..) of the runlevels and systemd wants-links.
start_links() {
  local service=$1
  find /etc/rc[2-5S].d -maxdepth 1 -name "S[0-9][0-9]$service" 2>/dev/null
  find /etc/systemd/system -path "*.wants/$service.service" 2>/dev/null
}

# Stops and disables SERVICE whatever the init system: systemd's units,
# the System V links that sysvinit (or a container's init) would follow,
# and any wants-link left where systemctl does not run.
disable_service() {
  local service=$1 link
  if [[ -d /run/systemd/system ]]; then
    "${as_root[@]}" systemctl disable --now "$service" >/dev/null 2>&1 || true
  elif command -v systemctl >/dev/null; then
    "${as_root[@]}" systemctl disable "$service" >/dev/null 2>&1 || true
  fi
  if [[ -e /etc/init.d/$service ]] && command -v update-rc.d >/dev/null; then
    "${as_root[@]}" update-rc.d "$service" disable >/dev/null 2>&1 || true
  fi
  while IFS= read -r link; do
    case $link in
      /etc/systemd/*) "${as_root[@]}" rm -f "$link" ;;
    esac
  done < <(start_links "$service")
  if [[ -n $(start_links "$service") ]]; then
    echo "warning: the $service service is still enabled: $(start_links "$service" | paste -sd' ')" >&2
    return 1
  fi
  echo "The $service service is installed for the tests only and disabled." >&2
}

for service in "${test_only_services[@]}"; do
  [[ " $* " == *" $service "* ]] || continue
  disable_service "$service" || true
done
