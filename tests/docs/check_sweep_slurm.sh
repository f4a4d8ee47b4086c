#!/usr/bin/env bash
# check_sweep_slurm.sh CLI SCRIPT: the Slurm job array script's tasks, run here with the
# variables Slurm gives an array task: 0- and 1-based arrays and PARTS from the array give the
# parts of the one-process sweep; the options the script sets itself, a PARTS that is not the
# task count and a part left from an earlier sweep are refused before any run; --rerun skips
# complete parts, resumes an interrupted one and runs a missing one. (scripts/cluster-test
# submits it to a real Slurm.)
set -euo pipefail
cli=$(realpath "$1")
script=$(realpath "$2")
PATH="$(dirname "$cli"):$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

speed=3.05:3.10:0.0025
angle=215:240:0.5
days=3
orvask-cli sweep --speed $speed --angle $angle --days $days --quiet --csv whole.csv

task() {  # task FIRST LAST ID ARGUMENTS...: the script as array task ID of FIRST-LAST
  local first=$1 last=$2 id=$3
  shift 3
  SLURM_ARRAY_TASK_ID=$id SLURM_ARRAY_TASK_MIN=$first SLURM_ARRAY_TASK_MAX=$last \
    SLURM_ARRAY_TASK_COUNT=${count:-$((last - first + 1))} SLURM_CPUS_PER_TASK=${cpus:-4} \
    bash "$script" "$@"
}
merged_is_whole() {  # merged_is_whole FOLDER WHAT
  (cd "$1" && orvask-cli sweep-merge parts/part-*-of-3.csv --csv sweep.csv) &&
    cmp -s "$1/sweep.csv" whole.csv || fail "$2: merged parts differ from the whole sweep"
}

# 0-based without PARTS, 1-based with it: the same three parts.
for form in "0 2" "1 3 3"; do
  read -r first last given <<<"$form"
  dir=array-$first
  mkdir "$dir"
  for ((id = first; id <= last; id++)); do
    (cd "$dir" && task "$first" "$last" "$id" ${given:+"$given"} $speed $angle $days) >"$dir/log-$id" ||
      fail "array $first-$last, task $id: exit $?: $(cat "$dir/log-$id")"
  done
  merged_is_whole "$dir" "array $first-$last"
  grep -qE "^sweep-slurm.sh: part 2 of 3: [0-9]+ rows in [0-9.]+ s \(parts/part-2-of-3.csv\)$" \
    "$dir/log-$((first + 1))" || fail "array $first-$last: log '$(cat "$dir/log-$((first + 1))")'"
done

# Refused before any run, with the message's words.
refused() {  # refused WORDS FIRST LAST ID ARGUMENTS...
  local words=$1 out
  shift
  mkdir -p refused
  if out=$(cd refused && task "$@" 2>&1); then
    fail "[$*] ran"
  elif ! grep -qF -- "$words" <<<"$out"; then
    fail "[$*]: '$out' lacks '$words'"
  fi
  [ -z "$(find refused -name '*.csv' -print -quit)" ] || fail "[$*] wrote a part"
}
refused "--jobs: the sweep takes the task's CPUs" 0 2 0 $speed $angle $days --jobs 2
refused "--quiet: the tasks never show" 0 2 0 $speed $angle $days --brake 0.5 --quiet
refused "--csv=x.csv: the parts go to" 0 2 0 $speed $angle $days --csv=x.csv
refused "--shard" 0 2 0 $speed $angle $days --shard 1/3
refused "give the grid as SPEED ANGLE DAYS" 0 2 0 $speed $angle $days --days 4
refused "PARTS 4 is not the array's 3 tasks" 0 2 1 4 $speed $angle $days
count=3 refused "not a range without gaps" 0 5 1 $speed $angle $days
refused "not an array task" "" "" "" $speed $angle $days
mkdir -p stale/parts && cp array-0/parts/part-1-of-3.csv* stale/parts/
out=$(cd stale && task 0 2 0 $speed $angle $days 2>&1) && fail "a part left from before was run again"
grep -qF "parts/part-1-of-3.csv is there already, from an earlier sweep" <<<"$out" ||
  fail "a part left from before: '$out'"

# --rerun: part 1 complete, part 2 interrupted (the task's shell and sweep signalled as Slurm
# does on scancel), part 3 missing.
dir=rerun
mkdir -p "$dir/parts"
cp array-0/parts/part-1-of-3.csv* "$dir/parts/"
inode=$(stat -c %i "$dir/parts/part-1-of-3.csv")
catching() {  # catching GROUP: the task's sweep runs and catches SIGTERM (its handler is set)
  local pid mask
  pid=$(pgrep -P "$1" -x orvask-cli) || return 1
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> 14) & 1))
}
# Starts task 1 and signals it once its sweep catches SIGTERM; fails (status 1) when the task
# ended first, which a loaded machine's slow polling can let happen to a short part.
interrupt_task() {
  local group tries
  (
    cd "$dir"
    export SLURM_ARRAY_TASK_ID=1 SLURM_ARRAY_TASK_MIN=0 SLURM_ARRAY_TASK_MAX=2 SLURM_ARRAY_TASK_COUNT=3
    export SLURM_CPUS_PER_TASK=1
    exec setsid bash "$script" $speed $angle $days >log-1 2>&1
  ) &
  group=$!
  for ((tries = 0; tries < 6000; tries++)); do  # a bound against hangs: two minutes at most
    catching "$group" && break
    kill -0 "$group" 2>/dev/null || break
    sleep 0.02
  done
  if ! catching "$group"; then
    wait "$group" || true
    return 1
  fi
  sleep 0.2
  kill -TERM -- -"$group"
  for ((tries = 0; tries < 6000; tries++)); do
    kill -0 "$group" 2>/dev/null || break
    sleep 0.02
  done
  kill -0 "$group" 2>/dev/null &&
    fail "the interrupted task did not end: $(ps -o pid,stat,args -s "$group" 2>&1)" &&
    kill -KILL -- -"$group"
  wait "$group" && fail "the interrupted task succeeded"
  return 0
}
for attempt in 1 2 3 4 5; do
  interrupt_task && break
  echo "attempt $attempt: the task ended before it was signalled: $(cat "$dir/log-1")"
  rm -f "$dir"/parts/part-2-of-3.csv* "$dir/log-1"
  [ "$attempt" -lt 5 ] || fail "the task's sweep was never seen catching SIGTERM"
done
grep -q '"urn:orvask:complete": false' "$dir/parts/part-2-of-3.csv.json" ||
  fail "no partial part 2: $(cat "$dir/log-1")"
grep -q "part 2 of 3: ended after .* submit the same array with --rerun" "$dir/log-1" ||
  fail "interrupted task's log: $(cat "$dir/log-1")"
for id in 0 1 2; do
  (cd "$dir" && task 0 2 $id --rerun $speed $angle $days) >"$dir/rerun-$id" 2>&1 ||
    fail "rerun task $id: $(cat "$dir/rerun-$id")"
done
grep -q "part 1 of 3: complete, skipped" "$dir/rerun-0" || fail "rerun 0: $(cat "$dir/rerun-0")"
grep -q "part 2 of 3: [0-9]* rows (resumed) in" "$dir/rerun-1" || fail "rerun 1: $(cat "$dir/rerun-1")"
grep -q "part 3 of 3: [0-9]* rows in" "$dir/rerun-2" || fail "rerun 2: $(cat "$dir/rerun-2")"
[ "$(stat -c %i "$dir/parts/part-1-of-3.csv")" = "$inode" ] || fail "the complete part was written again"
merged_is_whole "$dir" "rerun"
exit $failed
