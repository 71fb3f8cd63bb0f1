#!/usr/bin/env bash
# Checks the export and import tables of a built distance.dll, as read by
# objdump -p from the MinGW-w64 binutils:
#   - it exports exactly the nine functions a host calls, under their plain
#     names (a decorated _Save or Save@4 means a host's GetProcAddress("Save")
#     fails, so it counts as missing);
#   - it imports nothing but DLLs that every Windows has (a libstdc++ or libgcc
#     DLL would stop the host from loading it on a user's machine);
#   - with a third argument, the file has that format (pei-i386 for the DLL
#     that 32-bit hosts load).
# Usage: check_dll_tables.sh OBJDUMP DLL [FILE-FORMAT]
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 OBJDUMP DLL [FILE-FORMAT]" >&2
  exit 2
fi
objdump=$1
dll=$2
wanted_format=${3:-}

expected_exports=(Add Delete Dist Melee Move Range Release Save Set)

# DLLs that come with Windows itself (compared without regard to case).
is_system_dll() {
  local name=${1,,}
  case $name in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | ntdll.dll | user32.dll | \
      advapi32.dll | api-ms-win-*.dll) return 0 ;;
    *) return 1 ;;
  esac
}

tables=$("$objdump" -p "$dll")

# The names under "[Ordinal/Name Pointer] Table", one per line: "[   0] Save".
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { inside = 1; next }
               inside && NF == 0 { inside = 0 }
               inside { sub(/^[ \t]*\[ *[0-9]+\][ \t]*/, ""); print }' <<<"$tables")
imports=$(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$tables")
format=$(sed -n 's/.*file format[[:space:]]*//p' <<<"$tables" | head -n 1)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if [[ -n $wanted_format && $format != "$wanted_format" ]]; then
  fail "$dll is $format, expected $wanted_format"
fi

for name in "${expected_exports[@]}"; do
  grep -qxF -- "$name" <<<"$exports" || fail "export $name is missing"
done
while IFS= read -r name; do
  [[ -z $name ]] && continue
  if ! printf '%s\n' "${expected_exports[@]}" | grep -qxF -- "$name"; then
    fail "unexpected export $name (decorated, internal or unknown)"
  fi
done <<<"$exports"

while IFS= read -r name; do
  [[ -z $name ]] && continue
  is_system_dll "$name" || fail "imports $name, which is not a system DLL"
done <<<"$imports"

if ((failures > 0)); then
  echo "$dll: $failures problem(s) in its export or import table" >&2
  exit 1
fi
echo "$dll: exports $(paste -sd ' ' <<<"$exports"); imports $(paste -sd ' ' <<<"$imports")"
