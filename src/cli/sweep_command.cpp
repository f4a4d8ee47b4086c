#include "cli/sweep_command.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "cli/file_outputs.hpp"
#include "cli/gui_session.hpp"
#include "cli/sweep_progress.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_refine.hpp"
#include "sweep/sweep_runner.hpp"
#include "views/sweep_map.hpp"

namespace orvask::cli {
namespace {

// The table's file and the map's picture, as the options ask for them; the refined rows follow
// the table's, and the map is drawn from `mapTable`.
void WriteTable(const Options& o, const SweepTable& table, int argc, char** argv,
                const std::string& refinedRows = {}, const SweepTable* mapTable = nullptr) {
  std::vector<PathOutput> outputs;
  if (!o.csvPath.empty())
    outputs.push_back({o.csvPath, SweepCsvText(table) + refinedRows});
  if (!o.pngPath.empty()) {
    const GuiSession gui(argc, argv);
    SweepMapStyle style;
    if (mapTable) {  // the finest cells, and how many runs they come from
      const std::int64_t runs =
          table.header.grid.size() +
          static_cast<std::int64_t>(std::count(refinedRows.begin(), refinedRows.end(), '\n'));
      const SweepGrid& fine = mapTable->header.grid;
      style.subtitle = FormatInteger(runs) + " Flüge, verfeinert auf " +
                       FormatInteger(fine.speed.count) + " × " + FormatInteger(fine.angle.count) +
                       " Zellen; " + table.header.fixedOptions;
    }
    const DrawingSurface map =
        DrawSweepMap(mapTable ? *mapTable : table, SweepMapKindFromName(o.map), style);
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

// Refines the grid's sweep `levels` times; the refined rows as CSV rows numbered on from the
// grid's size, in the order of their levels and fine points.
SweepTable RefinedTable(const SweepGrid& grid, SweepJob job, const std::vector<SweepRow>& rows,
                        int levels, const std::string& fixedOptions, std::string& refinedRows) {
  SweepRefinement refinement(grid);
  for (const SweepRow& row : rows)
    refinement.Take(refinement.FineIndexOf(row.point.index), row);
  auto index = static_cast<std::int64_t>(rows.size());
  for (int level = 0; level < levels; ++level) {
    job.points = refinement.Split();
    if (job.points.empty())
      break;
    for (SweepRow& row : RunSweep(job)) {
      const std::int64_t fine = row.point.index;
      SweepRow numbered = row;
      numbered.point.index = index++;
      refinedRows += SweepCsvRow(numbered);
      refinement.Take(fine, std::move(row));
    }
  }
  return refinement.FineTable(fixedOptions);
}

}  // namespace

void SweepCommand(const Options& o, int argc, char** argv) {
  SweepJob job;
  job.settings.texts = o.texts;
  job.settings.returnEarthRadii = o.returnEarthRadii;
  job.jobs = o.jobs > 0 ? o.jobs : AvailableCores();
  // The fixed options as the run writes them back, so that equal flights name equal sweeps.
  ParameterTexts cleaned = o.texts;
  StartParameters parameters;
  ReadStartParameters(cleaned, ".", parameters);
  job.settings.texts = cleaned;
  SweepHeader header{o.grid, FixedOptionsText(job.settings, o.returnRe)};
  if (o.refine > 0)  // the table holds more rows than the grid's
    header.fixedOptions += " refine=" + FormatInteger(o.refine);

  const IndexRange range =
      o.shard ? ShardRange(o.grid.size(), o.shard->k, o.shard->n) : IndexRange{0, o.grid.size()};
  for (std::int64_t i = range.begin; i < range.end; ++i)
    job.points.push_back(o.grid.Point(i));

  SweepProgress progress(static_cast<std::int64_t>(job.points.size()), ProgressWanted(o.quiet));
  const std::vector<SweepRow> rows = RunSweep(job, [&](const SweepRow&) { progress.RunDone(); });
  progress.Finish();
  const SweepTable table = MakeSweepTable(header, o.shard, rows);
  if (o.refine == 0) {
    WriteTable(o, table, argc, argv);
    return;
  }
  std::string refinedRows;
  const SweepTable fine =
      RefinedTable(o.grid, job, rows, o.refine, header.fixedOptions, refinedRows);
  WriteTable(o, table, argc, argv, refinedRows, &fine);
}

void SweepMergeCommand(const Options& o, int argc, char** argv) {
  std::vector<SweepTable> parts;
  for (const std::string& path : o.parts)
    parts.push_back(ParseSweepCsv(ReadWholeFile(path), path));
  WriteTable(o, MergeSweepParts(parts, o.parts), argc, argv);
}

}  // namespace orvask::cli
