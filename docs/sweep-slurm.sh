#!/usr/bin/env bash
# A sweep as a Slurm job array: task K of N runs part K of the grid on the cores Slurm gives it.
#   sbatch docs/sweep-slurm.sh          then, when all tasks are done:
#   orvask-cli sweep-merge parts/part-*.csv --csv sweep.csv --png outcome.png --map outcome
#SBATCH --job-name=orvask-sweep
#SBATCH --array=1-16
#SBATCH --cpus-per-task=16
#SBATCH --output=parts/slurm-%A_%a.out
set -euo pipefail
mkdir -p parts
orvask-cli sweep --speed 2.95:3.25:0.001 --angle 200:250:0.1 --days 10 --quiet \
  --jobs "$SLURM_CPUS_PER_TASK" --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT" \
  --csv "parts/part-$SLURM_ARRAY_TASK_ID.csv"
