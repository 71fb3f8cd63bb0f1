#!/usr/bin/env bash
# distline(1) documents every option of every subcommand and every key the
# bot's settings parser knows (each is an option of `distline irc`, so its
# help lists them all), and an exit status for each row of docs/host.md.
#
# Usage: manual_covers_options.sh DISTLINE MANUAL HOST_DOC
set -uo pipefail
distline=$1
manual=$2
host_doc=$3

failed=0
missing() {
  echo "distline(1) lacks $*" >&2
  failed=1
}

# The options a subcommand's help lists, without the help option itself
# and the hidden --no-KEY of yes/no settings.
options_of() {
  "$distline" "$1" --help | grep -oE '^  --[a-z][a-z-]*' | sed 's/^  --//' | grep -vx help
}

# Rows: subcommand, and how the page names an option: as an option
# (\-\-width) or as a settings key (a .B or .BI line of the IRC SETTINGS).
while read -r subcommand form; do
  for option in $(options_of "$subcommand"); do
    # The option as a regular expression of its roff: \-\-width.
    pattern=$(sed 's/-/\\\\-/g' <<<"$option")
    how=$form
    [[ $option == config ]] && how=option  # the one option that is no setting
    case $how in
      option) grep -qE -- "^\.B[IR]? (.* )?\\\\-\\\\-$pattern( |\"|$)" "$manual" ||
                missing "the $subcommand option --$option" ;;
      setting) grep -qE -- "^\.BI? $pattern( |$)" "$manual" ||
                 missing "the irc setting $option" ;;
    esac
  done
done <<'ROWS'
play option
script option
irc setting
ROWS

# Each exit status of the table in docs/host.md, under EXIT STATUS.
exit_section=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$manual")
for status in $(sed -n '/^## Exit status/,/^## /s/^| \([0-9]\) |.*/\1/p' "$host_doc"); do
  grep -qx ".B $status" <<<"$exit_section" || missing "exit status $status"
done
[[ -n $exit_section ]] || missing "an EXIT STATUS section"
exit $failed
