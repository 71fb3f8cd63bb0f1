#!/usr/bin/env bash
# Installs the Debian packages named on the command line with apt-get
# (scripts/install-deps.sh calls it with the ones missing), so that no
# service starts during the install: a policy-rc.d that refuses every start
# stands while apt-get runs (unless the machine has one of its own). The
# services of packages only the tests use are then disabled too, for the
# tests start their own copies: ngircd would otherwise serve IRC on port
# 6667 of every address from the next boot on.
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

for service in "${test_only_services[@]}"; do
  [[ " $* " == *" $service "* ]] || continue
  if [[ -d /run/systemd/system ]]; then
    # systemd runs: stop the service should anything have started it.
    "${as_root[@]}" systemctl disable --now "$service" ||
      echo "warning: could not disable the $service service" >&2
  elif command -v systemctl >/dev/null; then
    # No systemd running (a container): drop the links that would start
    # it on the next boot.
    "${as_root[@]}" systemctl disable "$service" >/dev/null 2>&1 ||
      echo "warning: could not disable the $service service" >&2
  fi
  echo "The $service service is installed for the tests only and left disabled." >&2
done
