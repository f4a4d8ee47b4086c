#!/usr/bin/env bash
# A sweep as a Slurm job array: array task K runs part K of PARTS of the grid on the CPUs Slurm
# gives it and writes parts/part-K.csv with its description parts/part-K.csv.json.
#
#   sbatch --array=1-16 --cpus-per-task=8 sweep-slurm.sh [PARTS [SPEED [ANGLE [DAYS [OPTION...]]]]]
#
# PARTS (default 16) must equal the array's last index; SPEED and ANGLE are FROM:TO:STEP, DAYS
# the flight duration, and any further arguments go to the sweep as they are (--brake 0.5, ...).
# The defaults are the values below. Give --cpus-per-task no larger than a node's CPU count.
# Submit from the folder that is to hold the parts (its log files go there too). To run one
# task again, say task 5: sbatch --array=5 with the same arguments. When all tasks are done:
#   orvask-cli sweep-merge parts/part-*.csv --csv sweep.csv --png outcome.png --map outcome
#SBATCH --job-name=orvask-sweep
#SBATCH --array=1-16
#SBATCH --output=orvask-sweep-%A_%a.out
set -euo pipefail

parts=${1:-16}
speed=${2:-2.95:3.25:0.001}
angle=${3:-200:250:0.1}
days=${4:-10}
shift $(($# < 4 ? $# : 4))

task=${SLURM_ARRAY_TASK_ID:?not an array task: submit with sbatch --array=1-$parts}
mkdir -p parts
exec orvask-cli sweep --speed "$speed" --angle "$angle" --days "$days" "$@" --quiet \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$task/$parts" --csv "parts/part-$task.csv"
