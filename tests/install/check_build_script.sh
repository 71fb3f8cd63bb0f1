#!/usr/bin/env bash
# The README's build, as a newcomer types it: scripts/build.sh, then
# `DESTDIR=... cmake --install` of the folder it made. The install must
# find every file it installs already built, and the staged distline must
# run with its own library.
#
# Usage: check_build_script.sh SOURCE WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$1 work=$2
build=$work/build stage=$work/stage

rm -rf "$stage" "$work/session"
mkdir -p "$work"
DISTLINE_BUILD_DIR=$build DISTLINE_JOBS=${DISTLINE_JOBS:-4} "$source/scripts/build.sh" \
  >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
DESTDIR=$stage cmake --install "$build" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }

failures=0
installed=$(sed 's|.*/||' "$build/install_manifest.txt")
for file in distline libdistance.so.1.0.0 distance.h distance.pc distanceConfig.cmake \
            distline.1.gz distance.ini.5.gz README.md distline-irc@.service example.ini; do
  grep -qxF "$file" <<<"$installed" || { echo "cmake --install left out $file" >&2; failures=1; }
done
[[ $failures -eq 0 ]] || exit 1

distline=$stage$(grep '/bin/distline$' "$build/install_manifest.txt")
"$distline" --version
"$here/run_session.sh" "$distline" "$work/session"
