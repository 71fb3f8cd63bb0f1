#!/usr/bin/env bash
# Runs a 64-bit Windows program under wine64 for CTest and for GoogleTest's
# test discovery: wine's C runtime writes text-mode stdout with CRLF, which
# would end up in the discovered test names, so the CRs are taken out here.
# WINEPREFIX comes from the caller (a throwaway one, see the Windows stage);
# wine's own diagnostics are off unless WINEDEBUG says otherwise.
set -o pipefail
export WINEDEBUG=${WINEDEBUG:--all}
/usr/lib/wine/wine64 "$@" | tr -d '\r'
