#!/usr/bin/env bash
# Installs the Debian packages that are not installed yet, from the lists
# scripts/packages/NAME.txt named on the command line (all lists when none
# is named). Runs apt-get as root, or through sudo for other users, with no
# service started (scripts/apt-install.sh); a user without sudo is told what
# to install as root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

lists=()
if [[ $# -eq 0 ]]; then
  lists=("$here"/packages/*.txt)
else
  for name in "$@"; do lists+=("$here/packages/$name.txt"); done
fi

wanted=$(sed -e 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for package in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  # Installed earlier, perhaps enabled by an older install: still off.
  # shellcheck disable=SC2086  # one package a word
  "$here"/disable-test-services.sh $wanted
  exit 0
fi

# Installing needs root: a user without sudo gets what to install by hand
# instead of "sudo: command not found".
if [[ $(id -u) -ne 0 ]] && ! command -v sudo >/dev/null; then
  {
    echo "Missing: ${missing[*]}"
    echo "Installing them needs root or sudo, and sudo is not installed. As root, run:"
    echo "  apt-get install --no-install-recommends ${missing[*]}"
    if [[ " ${missing[*]} " == *':i386 '* ]]; then
      echo "(after dpkg --add-architecture i386 && apt-get update, for the :i386 packages)"
    fi
    echo "and then your command again."
  } >&2
  exit 1
fi

echo "Installing: ${missing[*]}" >&2
# 32-bit packages (name:i386, for 32-bit wine) need dpkg's i386
# architecture before apt-get update fetches the package lists.
if [[ " ${missing[*]} " == *':i386 '* ]] &&
  ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root=()
  [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  "${as_root[@]}" dpkg --add-architecture i386
fi
"$here"/apt-install.sh "${missing[@]}"
