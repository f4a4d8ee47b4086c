#include "cli/sweep_command.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "cli/file_outputs.hpp"
#include "cli/gui_session.hpp"
#include "cli/sweep_progress.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_runner.hpp"
#include "views/sweep_map.hpp"

namespace orvask::cli {
namespace {

// The table's file and the map's picture, as the options ask for them.
void WriteTable(const Options& o, const SweepTable& table, int argc, char** argv) {
  std::vector<PathOutput> outputs;
  if (!o.csvPath.empty())
    outputs.push_back({o.csvPath, SweepCsvText(table)});
  if (!o.pngPath.empty()) {
    const GuiSession gui(argc, argv);
    const DrawingSurface map = DrawSweepMap(table, SweepMapKindFromName(o.map));
    outputs.push_back({o.pngPath, Encoded(map.image(), "png", o.pngPath)});
  }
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

void SweepCommand(const Options& o, int argc, char** argv) {
  SweepJob job;
  job.settings.texts = o.texts;
  job.settings.returnEarthRadii = o.returnEarthRadii;
  job.settings.model = o.model;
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
  WriteTable(o, MakeSweepTable(header, o.shard, rows), argc, argv);
}

void SweepMergeCommand(const Options& o, int argc, char** argv) {
  std::vector<SweepTable> parts;
  for (const std::string& path : o.parts) {
    parts.push_back(ParseSweepCsv(ReadWholeFile(path), path));
    // Parts of different models differ in their identity; --model also names the one wanted.
    const std::string model = "model=" + std::string(ModelName(o.model));
    if (o.modelGiven &&
        (" " + parts.back().header.fixedOptions + " ").find(" " + model + " ") == std::string::npos)
      throw std::runtime_error(path + " is not a sweep of " + model);
  }
  WriteTable(o, MergeSweepParts(parts, o.parts), argc, argv);
}

}  // namespace orvask::cli
