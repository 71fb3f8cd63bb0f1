#!/usr/bin/env bash
# Disables the system services of the packages named on the command line
# that only the tests use, for the tests start private copies of them:
# ngircd would otherwise serve IRC on port 6667 of every address from the
# next boot on. It does so whatever the init system: systemd's units, the
# System V start links that sysvinit or a container's init follows, and
# systemd wants-links left where systemctl does not run. It says
# "disabled" only once no start link is left, and nothing for a service
# that was not enabled. scripts/apt-install.sh calls it after installing,
# scripts/install-deps.sh for the packages already installed.
set -euo pipefail
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)

# Packages the tests run privately, whose own service stays off.
test_only_services=(ngircd)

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
  if [[ ${#as_root[@]} -gt 0 ]] && ! command -v sudo >/dev/null; then
    echo "warning: the $service service starts at boot; as root, run: update-rc.d $service disable" \
      "and remove $(start_links "$service" | paste -sd' ')" >&2
    return 1
  fi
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
  # Nothing to do for a service that is not installed or starts nowhere.
  [[ -e /etc/init.d/$service || -e /lib/systemd/system/$service.service ]] || continue
  if [[ -z $(start_links "$service") ]] &&
    ! { [[ -d /run/systemd/system ]] && systemctl -q is-enabled "$service" 2>/dev/null; }; then
    continue
  fi
  disable_service "$service" || true
done
