#!/usr/bin/env bash
# Runs a 32-bit Windows program under 32-bit wine (/usr/lib/wine/wine), for
# CTest and GoogleTest's test discovery in the i686 build; the locale and
# output handling are wine-run.sh's. The machine must be able to start
# 32-bit Linux programs, here through qemu-i386 registered with binfmt_misc,
# and the prefix must have been booted by wine64 (see
# scripts/stages/25-windows32.sh).
DISTLINE_WINE_LOADER=/usr/lib/wine/wine exec "$(dirname "$0")/wine-run.sh" "$@"
