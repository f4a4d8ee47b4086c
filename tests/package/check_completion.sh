#!/usr/bin/env bash
# check_completion.sh CLI SCRIPT: the completion offers the commands of the usage line, after a
# command every option of `CLI --help`, and the picture formats after --format.
set -euo pipefail
cli=$1
# shellcheck source=/dev/null
source "$2"

complete_words() {  # the offers for the command line "$@", the last word being completed
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _orvask_cli
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

failed=0
expect() {  # expect "OFFERS" WORDS...
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  if [ "$got" != "$want" ]; then
    echo "[$*]: offered '$got', expected '$want'"
    failed=1
  fi
}

# The commands as the usage line lists them: usage: orvask-cli a|b|c [options]
commands=$("$cli" --help | head -n 1 | awk '{print $3}' | tr '|' '\n' | sort | tr '\n' ' ')
expect "$commands" orvask-cli ""
expect "render " orvask-cli re
expect "$commands" orvask-cli --days 3 ""
expect "bmp png ppm " orvask-cli render --format ""
expect "png ppm " orvask-cli render --format = p
expect "--brake --brake-hours " orvask-cli summary --bra
expect "" orvask-cli summary --speed ""

help_options=$("$cli" --help | grep -oE -- '(^|[[:space:]])--?[a-z][a-z-]*' | sed 's/^[[:space:]]*//' | sort -u)
offered=$(complete_words orvask-cli summary "" | tr ' ' '\n')
for option in $help_options; do
  grep -qx -- "$option" <<<"$offered" || { echo "not offered: $option"; failed=1; }
done
for command in $commands; do  # the commands sharing the first two letters, e.g. sweep, sweep-merge
  same=$(tr ' ' '\n' <<<"$commands" | grep -- "^${command:0:2}" | tr '\n' ' ')
  expect "$same" orvask-cli "${command:0:2}"
done
expect "sweep-merge " orvask-cli sweep-
expect "moon " orvask-cli sweep --map m
exit $failed
