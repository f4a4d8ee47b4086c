#!/usr/bin/env bash
# A sweep as a Slurm job array: each array task runs one part of the grid on the CPUs Slurm gives
# it and writes parts/part-K-of-N.csv with its description parts/part-K-of-N.csv.json.
#
#   sbatch --array=0-15 --cpus-per-task=8 sweep-slurm.sh [--rerun] [PARTS] [SPEED [ANGLE [DAYS [OPTION...]]]]
#
# The array's tasks are the parts, numbered 1 to N in the order of the array's indices (0-based,
# 1-based or any contiguous range). PARTS, a whole number, may be left out; given, it must be
# the array's task count. SPEED and ANGLE are FROM:TO:STEP, DAYS the flight duration; further
# arguments go to the sweep as they are (--brake 0.5, --model converged, ...), except the
# options this script sets itself. The defaults are the values below. Give --cpus-per-task no
# larger than a node's CPU count. Submit from the folder that is to hold the parts (the tasks'
# logs go there too); a part already in parts/ is refused.
#
# Tasks that failed or were cancelled: submit the same array with the same arguments and
# --rerun. Complete parts are skipped, interrupted ones (cancelled, out of time: their finished
# rows were written) resumed, missing ones run. When all tasks are done:
#   orvask-cli sweep-merge parts/part-*-of-N.csv --csv sweep.csv --png outcome.png
#SBATCH --job-name=orvask-sweep
#SBATCH --array=0-15
#SBATCH --output=orvask-sweep-%A_%a.out
set -euo pipefail

say() { echo "sweep-slurm.sh: $*"; }
refuse() {
  say "$*" >&2
  exit 2
}

rerun=false
args=()
for arg in "$@"; do
  if [ "$arg" = --rerun ]; then rerun=true; else args+=("$arg"); fi
done
set -- "${args[@]+"${args[@]}"}"

[ -n "${SLURM_ARRAY_TASK_ID:-}" ] ||
  refuse "not an array task: submit it with sbatch --array=0-15 (one task per part)"
count=${SLURM_ARRAY_TASK_COUNT:?}
first=${SLURM_ARRAY_TASK_MIN:?}
[ $((SLURM_ARRAY_TASK_MAX - first + 1)) -eq "$count" ] ||
  refuse "the array's indices $first to $SLURM_ARRAY_TASK_MAX are not a range without gaps"

parts=$count
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  [ "$1" -eq "$count" ] ||
    refuse "PARTS $1 is not the array's $count tasks: leave it out, it is the task count (to" \
      "run tasks again, submit the whole array with --rerun)"
  shift
fi
speed=${1:-2.95:3.25:0.001}
angle=${2:-200:250:0.1}
days=${3:-10}
shift $(($# < 3 ? $# : 3))

for arg in "$@"; do
  case ${arg%%=*} in
    --speed | --angle | --days) refuse "$arg: give the grid as SPEED ANGLE DAYS, before the options" ;;
    --jobs) refuse "$arg: the sweep takes the task's CPUs (sbatch --cpus-per-task)" ;;
    --shard) refuse "$arg: each array task is one part" ;;
    --csv) refuse "$arg: the parts go to parts/part-K-of-N.csv" ;;
    --png) refuse "$arg: a part has no map; draw it with sweep-merge" ;;
    --resume) refuse "$arg: --rerun resumes the interrupted parts" ;;
    --quiet) refuse "$arg: the tasks never show a progress bar" ;;
  esac
done

part=$((SLURM_ARRAY_TASK_ID - first + 1))
csv=parts/part-$part-of-$parts.csv
mkdir -p parts
resume=()
if [ -e "$csv" ] || [ -e "$csv.json" ]; then
  $rerun || refuse "$csv is there already, from an earlier sweep: move parts/ away, or add" \
    "--rerun to finish that sweep"
  if grep -q '"urn:orvask:complete": true' "$csv.json" 2>/dev/null; then
    say "part $part of $parts: complete, skipped ($csv)"
    exit 0
  fi
  resume=(--resume "$csv")
fi

# A cancelled task (scancel, its time limit) gets SIGTERM, as does the sweep, which then writes
# its finished rows; the trap keeps this shell to report it.
interrupted=false
trap 'interrupted=true' TERM INT HUP
start=$EPOCHREALTIME
status=0
orvask-cli sweep --speed "$speed" --angle "$angle" --days "$days" "$@" --quiet \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$part/$parts" --csv "$csv" "${resume[@]}" ||
  status=$?
seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
if [ "$status" -ne 0 ] || $interrupted; then
  say "part $part of $parts: ended after $seconds s with status $status; submit the same array" \
    "with --rerun to finish it"
  exit $((status != 0 ? status : 1))
fi
rows=$(($(wc -l <"$csv") - 1))
say "part $part of $parts: $rows rows${resume[*]:+ (resumed)} in $seconds s ($csv)"
