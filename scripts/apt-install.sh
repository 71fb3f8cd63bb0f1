#!/usr/bin/env bash
# Installs the Debian packages named on the command line with apt-get
# (scripts/install-deps.sh calls it with the ones missing), so that no
# service starts during the install: a policy-rc.d that refuses every start
# stands while apt-get runs (unless the machine has one of its own). The
# services of packages only the tests use are then disabled too
# (scripts/disable-test-services.sh).
set -euo pipefail
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)

policy=/usr/sbin/policy-rc.d
if [[ ! -e $policy ]]; then
  printf '#!/bin/sh\n# scripts/apt-install.sh: no service starts while it installs.\nexit 101\n' |
    "${as_root[@]}" tee "$policy" >/dev/null
  "${as_root[@]}" chmod 755 "$policy"
  trap '"${as_root[@]}" rm -f "$policy"' EXIT
fi

"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "$@"

"$(dirname "$0")"/disable-test-services.sh "$@"
