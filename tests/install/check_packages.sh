#!/usr/bin/env bash
# Makes the Debian packages with cpack and checks them without installing
# anything on this machine: their names, dependencies and files with
# dpkg-deb, lintian (Debian's package checker), distline's maintainer
# scripts run in a sandbox (check_maintainer_scripts.sh), then all three
# unpacked into a staging root, where the unpacked distline reports its
# version and plays a session with the unpacked library, and
# systemd-analyze verifies the unpacked service unit. With WEECHAT (the
# WeeChat version the plugin was built against; "" when it was not built),
# the fourth package, distline-weechat, is checked beside them.
#
# Usage: check_packages.sh BUILD WORK VERSION PREFIX LIBDIR UNITDIR CONFIGDIR [WEECHAT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 work=$2 version=$3 prefix=$4 libdir=$5 unitdir=$6 configdir=$7 weechat=${8:-}
soversion=${version%%.*}
release=$version-1

if [[ $prefix != /usr ]]; then
  echo "skipped: Debian packages need a build configured with -DCMAKE_INSTALL_PREFIX=/usr"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }

arch=$(dpkg --print-architecture)
failures=0
fail() {
  echo "$*" >&2
  failures=$((failures + 1))
}

deb_of() { echo "$work/packages/$1_${release}_$arch.deb"; }

# The package's entries ("./usr/bin/distline", "./x -> y" for links).
contents() {
  dpkg-deb --contents "$(deb_of "$1")" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }'
}

expect_entry() {
  local package=$1 entry=$2
  grep -qxF "$entry" <<<"$(contents "$package")" || fail "$package lacks $entry"
}

expect_depends() {
  local package=$1 pattern=$2 depends
  depends=$(dpkg-deb --field "$(deb_of "$package")" Depends)
  grep -qE "(^|, )$pattern(,|$)" <<<"$depends" ||
    fail "$package depends on '$depends', which lacks $pattern"
}

packages=(libdistance$soversion libdistance-dev distline)
[[ -z $weechat ]] || packages+=(distline-weechat)
for package in "${packages[@]}"; do
  [[ -f $(deb_of "$package") ]] || { fail "cpack made no $(basename "$(deb_of "$package")")"; continue; }
  name=$(dpkg-deb --field "$(deb_of "$package")" Package)
  [[ $name == "$package" ]] || fail "$(deb_of "$package") names itself $name"
done
[[ $failures -eq 0 ]] || exit 1

# libdistance1: the library alone, its dependencies from the scan of it.
library=libdistance$soversion
expect_entry $library ".$libdir/libdistance.so.$version"
expect_entry $library ".$libdir/libdistance.so.$soversion -> libdistance.so.$version"
# Besides the library only what every package carries: its copyright file,
# Debian changelog and lintian overrides.
if grep -v "^\\.$libdir/libdistance\\.so\\.$soversion" <<<"$(contents $library)" |
     grep -v "^\\./usr/share/doc/$library/\\(copyright\\|changelog\\.Debian\\.gz\\)$" |
     grep -v "^\\./usr/share/lintian/overrides/$library$" | grep -qv '/$'; then
  fail "$library holds more than the library: $(contents $library | grep -v '/$' | tr '\n' ' ')"
fi
expect_depends $library 'libc6 \(>= [^)]+\)'
expect_depends $library 'libstdc\+\+6 \(>= [^)]+\)'
shlibs=$(dpkg-deb --info "$(deb_of $library)" shlibs)
[[ $shlibs == "libdistance $soversion $library (>= $release)" ]] ||
  fail "$library's shlibs file reads '$shlibs'"

# libdistance-dev: what a program needs to build against the library.
expect_depends libdistance-dev "$library \\(= $release\\)"
expect_entry libdistance-dev "./usr/include/distance.h"
expect_entry libdistance-dev ".$libdir/libdistance.so -> libdistance.so.$soversion"
expect_entry libdistance-dev ".$libdir/pkgconfig/distance.pc"
expect_entry libdistance-dev ".$libdir/cmake/distance/distanceConfig.cmake"
expect_entry libdistance-dev ".$libdir/cmake/distance/distanceTargets.cmake"

# distline: the program loads the library at run time, so the dependency on
# it is declared; the others come from the scan of the program.
expect_depends distline "$library \\(= $release\\)"
for dependency in libc6 libstdc\\+\\+6 libssl3 libedit2; do
  expect_depends distline "$dependency \\(>= [^)]+\\)"
done
recommends=$(dpkg-deb --field "$(deb_of distline)" Recommends)
grep -qE '(^|, )fonts-ipafont-gothic(,|$)' <<<"$recommends" ||
  fail "distline recommends '$recommends', which lacks the labels' font fonts-ipafont-gothic"
expect_entry distline "./usr/bin/distline"
expect_entry distline "./usr/share/man/man1/distline.1.gz"
expect_entry distline "./usr/share/man/man5/distance.ini.5.gz"
expect_entry distline "./usr/share/doc/distline/README.md"
expect_entry distline "./usr/share/doc/distline/irc.md"
expect_entry distline ".$unitdir/distline-irc@.service"
expect_entry distline ".$configdir/example.ini"
conffiles=$(dpkg-deb --info "$(deb_of distline)" conffiles)
[[ $conffiles == "$configdir/example.ini" ]] || fail "distline's conffiles read '$conffiles'"

# distline-weechat: the plugin where Debian's WeeChat loads the plugins of
# its packages, tied to the WeeChat release it was built against (WeeChat
# refuses a plugin of another plugin API) and to the library it loads.
if [[ -n $weechat ]]; then
  expect_depends distline-weechat "$library \\(= $release\\)"
  expect_depends distline-weechat "weechat-core \\(>= ${weechat//./\\.}\\)"
  expect_depends distline-weechat "weechat-core \\(<< ${weechat//./\\.}\\+\\)"
  expect_entry distline-weechat ".$libdir/weechat/plugins/distline.so"
  expect_entry distline-weechat "./usr/share/doc/distline-weechat/weechat.md"
  if grep -v "^\\.$libdir/weechat/plugins/distline\\.so$" <<<"$(contents distline-weechat)" |
       grep -v "^\\./usr/share/doc/distline-weechat/" | grep -qv '/$'; then
    fail "distline-weechat holds more than the plugin and its documentation"
  fi
fi

# What every package carries: the copyright file and the Debian changelog.
for package in "${packages[@]}"; do
  expect_entry "$package" "./usr/share/doc/$package/copyright"
  expect_entry "$package" "./usr/share/doc/$package/changelog.Debian.gz"
done
# The library: ldconfig by dpkg's trigger, a symbols file of the nine exports.
triggers=$(dpkg-deb --info "$(deb_of $library)" triggers)
[[ $triggers == "activate-noawait ldconfig" ]] || fail "$library's triggers read '$triggers'"
symbols=$(dpkg-deb --info "$(deb_of $library)" symbols | grep -c '@Base ')
[[ $symbols -eq 9 ]] || fail "$library's symbols file lists $symbols exports, not 9"
[[ $failures -eq 0 ]] || exit 1

# The maintainer scripts of the bot's template unit, row by row.
dpkg-deb --control "$(deb_of distline)" "$work/distline-control"
"$here/check_maintainer_scripts.sh" "$work/distline-control" "$work/maintainer-scripts"
case $? in
  0) ;;
  77) echo "the maintainer scripts' rows were skipped, for the reason above" ;;
  *) fail "distline's maintainer scripts do not do what the rows say" ;;
esac

# lintian, with every tag fixed or justified. Not fixed, by choice:
#   initial-upload-closes-no-bugs  the packages are built from the project's
#                                  sources, not uploaded to Debian, so no
#                                  bug of Debian's is closed
# The informational tags lintian -I adds (hardening flags, the .comment
# section, a "spelling" in merged strings) are left to the packager's
# dpkg-buildflags and are not errors.
if ! lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
       "$work"/packages/*.deb >"$work/lintian.log" 2>&1; then
  grep -v 'running with root privileges' "$work/lintian.log" >&2
  fail "lintian finds faults in the packages"
fi
[[ $failures -eq 0 ]] || exit 1

# Unpacked together, as apt would install them, but into a staging root.
root=$work/root
for package in "${packages[@]}"; do
  dpkg-deb --extract "$(deb_of "$package")" "$root"
done
# The unpacked plugin names WeeChat's plugin API it was built for, and finds
# the unpacked library two folders up from its own.
if [[ -n $weechat ]]; then
  plugin=$root$libdir/weechat/plugins/distline.so
  header=$(pkg-config --variable=includedir weechat)/weechat/weechat-plugin.h
  api=$(sed -n 's/^#define WEECHAT_PLUGIN_API_VERSION "\(.*\)"$/\1/p' "$header")
  [[ -n $api ]] && grep -qaF "$api" "$plugin" ||
    fail "distline.so names no plugin API of the WeeChat it was built against ($api)"
  [[ -e $(dirname "$plugin")/../../libdistance.so.$soversion ]] ||
    fail "the library is not two folders up from the unpacked plugin"
fi
reported=$("$root/usr/bin/distline" --version)
[[ $reported == "distline $version" ]] || fail "the unpacked distline --version printed '$reported'"
"$here/run_session.sh" "$root/usr/bin/distline" "$work/session"

"$here/check_service_unit.sh" "$root$unitdir/distline-irc@.service" "$root/usr/bin/distline" \
  "$configdir" "$work/unit"
[[ $failures -eq 0 ]] || exit 1
echo "the packages hold what they should and run from a staging root"
