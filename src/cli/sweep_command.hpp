#pragma once

#include "cli/cli_options.hpp"
#include "sweep/sweep_runner.hpp"
#include "sweep/sweep_table.hpp"

namespace orvask::cli {

class DrawingCommands;

// The sweep of o's grid as sweep runs it: the job with the runs' settings (o.jobs threads,
// `runPoint`) and no points yet, and the empty table its rows go into, its identity that of
// the options.
struct SweepPlan {
  SweepJob job;
  SweepTable table;
};
SweepPlan PlanSweep(const Options& o, const PointRunner& runPoint = RunSweepPoint);

// sweep: runs the grid (or its part; with --resume only the rows its partial table lacks) on
// o.jobs threads through `runPoint` and writes the table and the map (with `drawing`, which a
// --png needs). A first SIGINT, SIGTERM or SIGHUP stops starting runs: the finished rows are
// written as a partial table (the CSV file only, marked in its description) and the caught
// signal is left for the program to end by; a second ends the program at once.
void SweepCommand(const Options& o, int argc, char** argv, DrawingCommands* drawing,
                  const PointRunner& runPoint = RunSweepPoint);

// sweep-merge: reads the parts, checks that they make one whole sweep and writes it.
void SweepMergeCommand(const Options& o, int argc, char** argv, DrawingCommands* drawing);

}  // namespace orvask::cli
