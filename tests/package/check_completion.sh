#!/usr/bin/env bash
# check_completion.sh CLI WINDOW EXPLORER CLI_COMPLETION COMPLETIONS_DIR: the bash completions,
# called as bash calls them (COMP_WORDS, COMP_CWORD), offer each command's options as its --help
# lists them, the words of the options that take words, file and folder names where asked;
# then, in an interactive bash on a terminal, what readline makes of file names (check_readline.py).
set -euo pipefail
cli=$(realpath "$1")
window=$(realpath "$2")
explorer=$(realpath "$3")
completion=$(realpath "$4")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# shellcheck source=/dev/null
source "$completion"
# shellcheck source=/dev/null
source "$5/orvask"
# shellcheck source=/dev/null
source "$5/orvask-explorer"

offers() {  # offers FUNCTION WORDS...: the offers for the line WORDS, its last word completed
  local function=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  "$function"
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|'
}

failed=0
expect() {  # expect "OFFER|OFFER..." FUNCTION WORDS...
  local want=$1 got
  shift
  got=$(offers "$@")
  if [ "$got" != "$want" ]; then
    echo "[${*:2}]: offered '$got', expected '$want'"
    failed=1
  fi
}
help_options() {  # the options a --help text lists, but --version (given alone)
  grep -oE -- '^  --[a-z][a-z-]*' | sed 's/^ *//' | grep -vx -- --version | sort -u | paste -sd '|'
}

commands=$("$cli" --help | sed -n 's/^usage: orvask-cli \([a-z|-]*\) .*/\1/p' | tr '|' '\n' | sort | paste -sd '|')
[ -n "$commands" ] || { echo "no commands in the usage line"; exit 1; }
for command in ${commands//|/ }; do
  expect "$("$cli" "$command" --help | help_options)" _orvask_cli orvask-cli "$command" --
done
expect "$commands" _orvask_cli orvask-cli ""
expect "sweep|sweep-merge" _orvask_cli orvask-cli sw
expect "$commands" _orvask_cli orvask-cli --days 3 ""
expect "$commands" _orvask_cli orvask-cli --days = 3 ""
expect "--help|--version" _orvask_cli orvask-cli --
expect "--brake|--brake-hours" _orvask_cli orvask-cli summary --bra
expect "--brake-hours" _orvask_cli orvask-cli summary --brake 0.5 --bra
expect "--brake-hours" _orvask_cli orvask-cli --brake = 0.5 summary --bra
expect "" _orvask_cli orvask-cli summary --speed ""
expect "bmp|png|ppm" _orvask_cli orvask-cli render --format ""
expect "png|ppm" _orvask_cli orvask-cli render --format = p
expect "models|rotating" _orvask_cli orvask-cli render --frame ""
expect "perigee" _orvask_cli orvask-cli sweep --map p
expect "perigee" _orvask_cli orvask-cli sweep-merge part-1.csv --map = p
expect "converged|designed" _orvask_cli orvask-cli summary --model ""
expect "converged" _orvask_cli orvask-cli find-free-return --jobs 2 --model c

# File and folder names, spaces included.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir sub "my dir"
touch sweep.csv "my data.csv" part-1.csv part-2.csv
expect "sub|sweep.csv" _orvask_cli orvask-cli sweep --csv s
expect "my data.csv|my dir" _orvask_cli orvask-cli export --csv my
expect "my dir" _orvask_cli orvask-cli export --csv 'my\ di'
expect "my data.csv" _orvask_cli orvask-cli export --csv = '"my da'
expect "my dir|sub" _orvask_cli orvask-cli render --out ""
expect "part-1.csv|part-2.csv" _orvask_cli orvask-cli sweep-merge part-1.csv --png o.png part
expect "sweep.csv" _orvask_cli orvask-cli sweep --resume = sw

window_options=$("$window" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u | paste -sd '|')
expect "$window_options" _orvask orvask --
expect "--brake-hours" _orvask orvask --brake 0.5 --brake
expect "" _orvask orvask --speed ""
expect "converged|designed" _orvask orvask --model ""
explorer_options=$("$explorer" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u | paste -sd '|')
expect "$explorer_options" _orvask_explorer orvask-explorer --

python3 "$here/check_readline.py" "$completion" || failed=1
exit $failed
