#!/usr/bin/env bash
# Runs a 64-bit Windows program under wine64, for CTest and for GoogleTest's
# test discovery (wine32-run.sh runs 32-bit ones through here with
# DISTLINE_WINE_LOADER set to the 32-bit loader). WINEPREFIX comes from the
# caller (a throwaway one, see scripts/stages/20-windows.sh); wine's
# diagnostics are off unless WINEDEBUG says otherwise.
#  - Wine takes the Windows code page from the locale. The Windows that hosts
#    run on uses code page 932 (Shift-JIS), where a trail byte such as the
#    41 of 83 41 is no letter when profile keys are matched without regard to
#    case; under code page 1252 it would fold, so run with a Japanese locale.
#    Wine can turn Shift-JIS file names into Linux ones only when that locale
#    is installed; DISTLINE_WINE_LOCPATH names a folder that holds it when
#    the system does not (the Windows stage makes one with localedef).
#  - Wine's C runtime writes text-mode stdout with CRLF, which would end up
#    in the discovered test names, so the CRs are taken out.
set -o pipefail
settings=(LC_ALL=ja_JP.UTF-8 "WINEDEBUG=${WINEDEBUG:--all}")
if [[ -n ${DISTLINE_WINE_LOCPATH:-} ]]; then
  settings+=("LOCPATH=$DISTLINE_WINE_LOCPATH")
fi
env "${settings[@]}" "${DISTLINE_WINE_LOADER:-/usr/lib/wine/wine64}" "$@" | tr -d '\r'
