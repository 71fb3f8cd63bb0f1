#!/usr/bin/env bash
# scripts/install-deps.sh run by a user who is not root and has no sudo
# (what scripts/play.sh, build.sh and test.sh call first): instead of
# "sudo: command not found" it names the missing packages, says that
# installing needs root or sudo and what to run as root, and exits with 1.
# The script runs from a copy beside a package list of its own, with a
# PATH that holds only the programs it needs, so nothing is installed.
#
# Usage: check_install_without_sudo.sh SOURCE WORK
set -uo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work/scripts/packages" "$work/bin"
cp "$source_dir"/scripts/{install-deps,apt-install,disable-test-services}.sh "$work/scripts/"
printf '# Surely not installed.\ndistline-test-no-such-package\n' >"$work/scripts/packages/x.txt"
for tool in bash env dirname sed tr sort dpkg-query id; do
  path=$(command -v "$tool") || { echo "skipped: $tool is missing"; exit 77; }
  ln -s "$path" "$work/bin/$tool"
done
chmod -R a+rX "$work"

as_user=()
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv >/dev/null || { echo "skipped: root, and no setpriv to run as nobody"; exit 77; }
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
output=$("${as_user[@]}" env -i PATH="$work/bin" "$work/scripts/install-deps.sh" x 2>&1)
status=$?

failed=0
for wanted in "Missing: distline-test-no-such-package" \
  "Installing them needs root or sudo, and sudo is not installed. As root, run:" \
  "  apt-get install --no-install-recommends distline-test-no-such-package"; do
  grep -qxF -- "$wanted" <<<"$output" || { echo "the output lacks the line: $wanted" >&2; failed=1; }
done
[[ $status -eq 1 ]] || { echo "exit status $status, not 1" >&2; failed=1; }
[[ $output != *"command not found"* ]] || { echo "a command was not found" >&2; failed=1; }
[[ $failed -eq 0 ]] || printf 'install-deps.sh printed:\n%s\n' "$output" >&2
exit $failed
