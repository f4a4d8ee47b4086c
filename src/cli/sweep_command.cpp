#include "cli/sweep_command.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "cli/drawing_commands.hpp"
#include "cli/file_outputs.hpp"
#include "cli/sweep_progress.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask::cli {
namespace {

// The table's file and the map's picture, as the options ask for them.
void WriteTable(const Options& o, const SweepTable& table, int argc, char** argv,
                DrawingCommands* drawing) {
  std::vector<PathOutput> outputs;
  if (!o.csvPath.empty())
    outputs.push_back({o.csvPath, SweepCsvText(table)});
  if (!o.pngPath.empty())
    outputs.push_back({o.pngPath, drawing->SweepMapPng(table, o.map, o.pngPath, argc, argv)});
  WriteOutputs(outputs);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof())
    throw std::runtime_error("cannot read " + path);
  return text.str();
}

}  // namespace

void SweepCommand(const Options& o, int argc, char** argv, DrawingCommands* drawing) {
  SweepJob job;
  job.settings.texts = o.texts;
  job.settings.returnEarthRadii = o.returnEarthRadii;
  job.jobs = o.jobs > 0 ? o.jobs : AvailableCores();
  // The fixed options as the run writes them back, so that equal flights name equal sweeps.
  ParameterTexts cleaned = o.texts;
  StartParameters parameters;
  ReadStartParameters(cleaned, ".", parameters);
  job.settings.texts = cleaned;
  const SweepHeader header{o.grid, FixedOptionsText(job.settings, o.returnRe)};

  const IndexRange range =
      o.shard ? ShardRange(o.grid.size(), o.shard->k, o.shard->n) : IndexRange{0, o.grid.size()};
  for (std::int64_t i = range.begin; i < range.end; ++i)
    job.points.push_back(o.grid.Point(i));

  SweepProgress progress(static_cast<std::int64_t>(job.points.size()), ProgressWanted(o.quiet));
  const std::vector<SweepRow> rows = RunSweep(job, [&](const SweepRow&) { progress.RunDone(); });
  progress.Finish();
  WriteTable(o, MakeSweepTable(header, o.shard, rows), argc, argv, drawing);
}

void SweepMergeCommand(const Options& o, int argc, char** argv, DrawingCommands* drawing) {
  std::vector<SweepTable> parts;
  for (const std::string& path : o.parts)
    parts.push_back(ParseSweepCsv(ReadWholeFile(path), path));
  WriteTable(o, MergeSweepParts(parts, o.parts), argc, argv, drawing);
}

}  // namespace orvask::cli
