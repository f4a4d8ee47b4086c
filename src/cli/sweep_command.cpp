#include "cli/sweep_command.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "cli/drawing_commands.hpp"
#include "cli/file_outputs.hpp"
#include "cli/interruption.hpp"
#include "cli/output_target.hpp"
#include "cli/sweep_progress.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_refine.hpp"
#include "sweep/sweep_runner.hpp"
#include "sweep/sweep_sidecar.hpp"

namespace orvask::cli {
namespace {

// The most bytes a table's file and its description may have: a million rows of at most
// about 200 characters, and a description of a few kilobytes.
constexpr off_t kMaxTableBytes = off_t{256} << 20;
constexpr off_t kMaxDescriptionBytes = off_t{1} << 20;
constexpr std::string_view kOldIdentityStart = "# sweep ";

// "orvask-cli VERSION", the program named in a table's description.
std::string ProgramName() {
  std::string program = kVersion;
  program.pop_back();
  return program;
}

// The table's file with its description, and the map's picture, as the options ask for them;
// the map of a refined table is drawn from its finest cells, `mapTable`.
void WriteTable(const Options& o, const SweepTable& table, int argc, char** argv,
                DrawingCommands* drawing, const SweepTable* mapTable = nullptr) {
  std::vector<PathOutput> outputs;
  if (!o.csvPath.empty()) {
    const std::string csv = SweepCsvText(table);
    // A description only beside a file, not beside standard output, a pipe or a device.
    if (ResolveOutput(o.csvPath, false).kind != OutputTarget::Kind::Stream) {
      const std::string name = std::filesystem::path(o.csvPath).filename().string();
      outputs.push_back({o.csvPath + ".json", SweepSidecarText(table, name, csv), "--csv"});
    }
    outputs.insert(outputs.begin(), {o.csvPath, csv, "--csv"});
  }
  if (!o.pngPath.empty()) {
    std::optional<std::string> subtitle;
    if (mapTable)
      subtitle = RefinedMapSubtitle(table, *mapTable);
    outputs.push_back(
        {o.pngPath,
         drawing->SweepMapPng(mapTable ? *mapTable : table, mapTable ? &table : nullptr, o.map,
                              subtitle, o.pngPath, argc, argv),
         "--png"});
  }
  WriteOutputs(outputs);
}

// A file of a table as it is: a regular file of at most `limit` bytes, read without waiting.
std::string ReadTableFile(const std::string& path, off_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    throw std::invalid_argument("cannot read " + path + ": " + std::strerror(errno));
  struct stat st {};
  std::string text;
  std::string error;
  if (::fstat(fd, &st) != 0)
    error = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    error = "not a regular file";
  else if (st.st_size > limit)
    error = "larger than a table of " + std::to_string(kMaxSweepRuns) + " runs can be";
  if (error.empty()) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    while (have < text.size()) {
      const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        error = n < 0 ? std::strerror(errno) : "it became shorter while read";
        break;
      }
      have += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  if (!error.empty())
    throw std::invalid_argument("cannot read " + path + ": " + error);
  return text;
}

// A table's file and its description beside it (FILE.json), read and checked.
SweepTable ReadTableFiles(const std::string& path) {
  const std::string sidecar = path + ".json";
  const std::string csv = ReadTableFile(path, kMaxTableBytes);
  std::string description;
  try {
    description = ReadTableFile(sidecar, kMaxDescriptionBytes);
  } catch (const std::invalid_argument& e) {
    // Tables of the old format named their sweep in a first comment line instead.
    if (csv.starts_with(kOldIdentityStart)) {
      throw std::invalid_argument(path +
                                  ": a sweep table of the old format (its sweep in a '# sweep' "
                                  "line, with other outcome classes and columns); run its "
                                  "sweep again with this version");
    }
    throw std::invalid_argument(path + ": no description " + sidecar + " to read beside it (" +
                                e.what() + "); sweep writes one with each table");
  }
  return ReadSweepTable(csv, description, path, sidecar);
}

// The rows already run by the interrupted sweep `path` of the same table as `table`.
std::vector<TableRow> ResumedRows(const std::string& path, const SweepTable& table) {
  SweepTable partial = ReadTableFiles(path);
  if (!partial.partial)
    throw std::invalid_argument(path + " is a complete table: nothing to resume");
  if (IdentityText(partial) != IdentityText(table) || partial.shard != table.shard) {
    const auto part = [](const SweepTable& t) {
      return t.shard ? " part=" + ShardText(*t.shard) : std::string();
    };
    throw std::invalid_argument(path + " is not of this sweep (" + IdentityText(partial) +
                                part(partial) + " against " + IdentityText(table) + part(table) +
                                "); resume it with the options it was started with");
  }
  return std::move(partial.rows);
}

// Refines the finished sweep `table` of the whole grid (its runs `rows`) and writes the refined
// table. A signal stops it between runs: the table of the levels finished before it is written,
// the one `--refine` with that count gives (a plain table for none).
void RefineAndWrite(const Options& o, const SweepTable& table, const std::vector<SweepRow>& rows,
                    const SweepJob& job, const std::shared_ptr<EarthMoonMemo>& memo, int argc,
                    char** argv, DrawingCommands* drawing) {
  std::optional<SweepProgress> progress;
  RefinementHooks hooks;
  const bool wanted = ProgressWanted(o.quiet);
  hooks.levelStarting = [&](int level, std::int64_t runs) {
    if (progress)
      progress->Finish();
    if (wanted)
      std::cerr << "orvask-cli: refinement level " << level << ", " << runs << " runs\n";
    progress.emplace(runs, wanted);
  };
  hooks.rowDone = [&](const SweepRow&) { progress->RunDone(); };
  std::vector<SweepRow> all = rows;  // the whole grid: --resume is refused with --refine
  const RefinementRun run = RunRefinement(o.grid, job, o.refine, table.header.fixedOptions, all,
                                          memo, &StopRequested(), hooks);
  if (progress)
    progress->Finish();
  if (run.cut) {
    std::cerr << "orvask-cli: interrupted in refinement level " << run.levels + 1 << "; written: ";
    if (run.levels == 0) {
      std::cerr << "the grid's table without refinement\n";
      WriteTable(o, table, argc, argv, drawing);
      return;
    }
    std::cerr << "the table of " << run.levels << (run.levels == 1 ? " level" : " levels")
              << ", as --refine " << run.levels << " gives it\n";
  }
  SweepTable refined = MakeSweepTable(table.header, std::nullopt, all);
  refined.program = ProgramName();
  refined.refine = run.cut ? run.levels : o.refine;
  WriteTable(o, refined, argc, argv, drawing, &run.fine);
}

}  // namespace

void SweepCommand(const Options& o, int argc, char** argv, DrawingCommands* drawing,
                  const PointRunner& runPoint) {
  // From here a first signal stops starting runs and keeps the finished ones; a second ends the
  // program at once.
  const InterruptCatcher catcher(true);
  SweepJob job;
  job.settings.corridor = o.corridor;
  job.settings.model = o.model;
  job.jobs = o.jobs > 0 ? o.jobs : AvailableCores();
  job.runPoint = runPoint;
  // The fixed options as the run writes them back, so that equal flights name equal sweeps.
  job.settings.fixed = FixedOptions(o.texts);
  SweepTable table = MakeSweepTable({o.grid, FixedOptionsText(job.settings)}, o.shard, {});
  table.program = ProgramName();

  std::vector<TableRow> done;
  if (!o.resumePath.empty())
    done = ResumedRows(o.resumePath, table);
  const IndexRange range =
      o.shard ? ShardRange(o.grid.size(), o.shard->k, o.shard->n) : IndexRange{0, o.grid.size()};
  std::size_t d = 0;
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    if (d < done.size() && done[d].index == i)
      ++d;
    else
      job.points.push_back(o.grid.Point(i));
  }

  SweepProgress progress(static_cast<std::int64_t>(job.points.size()), ProgressWanted(o.quiet));
  // One filled memo for the grid and every level of a refinement.
  const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
  const std::vector<SweepRow> rows = RunSweep(
      job, [&](const SweepRow&) { progress.RunDone(); }, &StopRequested(), memo);
  progress.Finish();
  table.rows = MakeSweepTable(table.header, o.shard, rows).rows;
  table.rows.insert(table.rows.end(), done.begin(), done.end());
  std::sort(table.rows.begin(), table.rows.end(),
            [](const TableRow& a, const TableRow& b) { return a.index < b.index; });
  if (rows.size() == job.points.size()) {
    if (o.refine == 0) {
      WriteTable(o, table, argc, argv, drawing);
      return;
    }
    RefineAndWrite(o, table, rows, job, memo, argc, argv, drawing);
    return;
  }

  // Interrupted: the finished rows as a partial table, for --resume; no map of a part of them.
  const std::string counts = FormatInteger(static_cast<std::int64_t>(table.rows.size())) + " of " +
                             FormatInteger(range.end - range.begin) + " runs";
  if (o.csvPath.empty() || ResolveOutput(o.csvPath, false).kind == OutputTarget::Kind::Stream)
    throw Interrupted(CaughtSignal(), "interrupted after " + counts +
                                          ", nothing written: a partial table needs a file "
                                          "for --csv to be resumed from");
  table.partial = true;
  Options csvOnly = o;
  csvOnly.pngPath.clear();
  WriteTable(csvOnly, table, argc, argv, drawing);
  std::cerr << "orvask-cli: interrupted after " << counts << "; the finished rows are in "
            << o.csvPath << ", marked partial: the same sweep with --resume " << o.csvPath
            << " runs the others\n";
}

void SweepMergeCommand(const Options& o, int argc, char** argv, DrawingCommands* drawing) {
  std::vector<SweepTable> parts;
  for (const std::string& path : o.parts) {
    parts.push_back(ReadTableFiles(path));
    // Parts of different models differ in their identity; --model also names the one wanted.
    const std::string model = "model=" + std::string(ModelIdentity(o.model));
    if (o.modelGiven &&
        (" " + parts.back().header.fixedOptions + " ").find(" " + model + " ") == std::string::npos)
      throw std::invalid_argument(path + " is not a sweep of " + model);
  }
  WriteTable(o, MergeSweepParts(parts, o.parts), argc, argv, drawing);
}

}  // namespace orvask::cli
