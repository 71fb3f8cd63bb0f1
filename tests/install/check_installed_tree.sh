#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR), checks that every
# file is where an installation keeps it, and runs the installed distline:
# --version, and a session with the library it finds on its own.
#
# Usage: check_installed_tree.sh BUILD STAGE VERSION BINDIR LIBDIR INCLUDEDIR
#                                MANDIR DOCDIR UNITDIR CONFIGDIR
# (the folders as absolute paths of the installation, without STAGE)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 stage=$2 version=$3 bindir=$4 libdir=$5 includedir=$6
mandir=$7 docdir=$8 unitdir=$9 configdir=${10}
soversion=${version%%.*}

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" >/dev/null

failures=0
expect_file() {
  if [[ ! -f $stage$1 ]]; then
    echo "missing: $1" >&2
    failures=$((failures + 1))
  fi
}
expect_link() {
  local target
  target=$(readlink "$stage$1" || true)
  if [[ $target != "$2" ]]; then
    echo "expected $1 to link to $2, found '${target}'" >&2
    failures=$((failures + 1))
  fi
}

expect_file "$libdir/libdistance.so.$version"
expect_link "$libdir/libdistance.so.$soversion" "libdistance.so.$version"
expect_link "$libdir/libdistance.so" "libdistance.so.$soversion"
expect_file "$includedir/distance.h"
expect_file "$libdir/pkgconfig/distance.pc"
expect_file "$libdir/cmake/distance/distanceConfig.cmake"
expect_file "$libdir/cmake/distance/distanceConfigVersion.cmake"
expect_file "$libdir/cmake/distance/distanceTargets.cmake"
expect_file "$bindir/distline"
expect_file "$mandir/man1/distline.1.gz"
expect_file "$mandir/man5/distance.ini.5.gz"
expect_file "$docdir/README.md"
expect_file "$docdir/irc.md"
expect_file "$unitdir/distline-irc@.service"
expect_file "$configdir/example.ini"
[[ $failures -eq 0 ]] || exit 1

soname=$(readelf -d "$stage$libdir/libdistance.so.$version" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
if [[ $soname != "libdistance.so.$soversion" ]]; then
  echo "the library's SONAME is '$soname', expected libdistance.so.$soversion" >&2
  exit 1
fi

reported=$("$stage$bindir/distline" --version)
if [[ $reported != "distline $version" ]]; then
  echo "distline --version printed '$reported', expected 'distline $version'" >&2
  exit 1
fi

"$here/run_session.sh" "$stage$bindir/distline" "$stage.session"
echo "the staged installation is complete and runs"
