#include "cli/sweep_command.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/drawing_commands.hpp"
#include "cli/file_outputs.hpp"
#include "cli/interruption.hpp"
#include "cli/output_target.hpp"
#include "cli/sweep_progress.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sha256.hpp"
#include "sweep/sweep_map_entries.hpp"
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
// Rows that may wait for a slower one before them while a sweep streams its table: a few
// hundred kilobytes, and room for every core to run ahead.
constexpr std::size_t kReorderWindow = 1024;

// "orvask-cli VERSION", the program named in a table's description.
std::string ProgramName() {
  std::string program = kVersion;
  program.pop_back();
  return program;
}

// The map's picture of `entries` as the options ask for it, with `subtitle` in place of the
// table's own when given.
PathOutput MapOutput(const Options& o, const SweepMapEntries& entries,
                     const std::optional<MapCounts>& counts,
                     const std::optional<std::string>& subtitle, int argc, char** argv,
                     DrawingCommands* drawing) {
  return {o.pngPath, drawing->SweepMapPng(entries, counts, subtitle, o.pngPath, argc, argv),
          "--png"};
}

// Whether the table's file gets a description beside it: a file does, standard output, a pipe
// or a device does not.
bool DescribedFile(const Options& o) {
  return !o.csvPath.empty() && ResolveOutput(o.csvPath, false).kind != OutputTarget::Kind::Stream;
}

// Where the table, its description and the map go, as messages name them; the places of the
// table and its description among them.
struct TablePaths {
  std::vector<NamedOutput> outputs;
  std::optional<std::size_t> csv;
  std::optional<std::size_t> description;
};

TablePaths PathsOf(const Options& o) {
  TablePaths p;
  if (!o.csvPath.empty()) {
    p.csv = p.outputs.size();
    p.outputs.push_back({o.csvPath, "--csv " + o.csvPath});
    if (DescribedFile(o)) {
      p.description = p.outputs.size();
      const std::string path = o.csvPath + ".json";
      p.outputs.push_back({path, "the description " + path + " of --csv " + o.csvPath});
    }
  }
  if (!o.pngPath.empty())
    p.outputs.push_back({o.pngPath, "--png " + o.pngPath});
  return p;
}

// A table's file and its description beside it, as inputs named `what` ("the part").
void AddTableInputs(std::vector<InputFile>& inputs, const std::string& path,
                    const std::string& what, std::optional<std::size_t> csvInPlace = {},
                    std::optional<std::size_t> descriptionInPlace = {}) {
  inputs.push_back({path, what + " " + path, csvInPlace});
  inputs.push_back({path + ".json", "the description " + path + ".json of " + what + " " + path,
                    descriptionInPlace});
}

// The table's file with its description, and the map's picture, as the options ask for them;
// the map of a refined table is drawn from its finest cells, `mapTable`.
void WriteTable(const Options& o, const SweepTable& table, int argc, char** argv,
                DrawingCommands* drawing, const SweepTable* mapTable = nullptr) {
  std::vector<PathOutput> outputs;
  if (!o.csvPath.empty()) {
    const std::string csv = SweepCsvText(table);
    if (DescribedFile(o)) {
      const std::string name = std::filesystem::path(o.csvPath).filename().string();
      outputs.push_back({o.csvPath + ".json", SweepSidecarText(table, name, csv), "--csv"});
    }
    outputs.insert(outputs.begin(), {o.csvPath, csv, "--csv"});
  }
  if (!o.pngPath.empty()) {
    const SweepMapKind kind = SweepMapKindFromName(o.map);
    std::optional<std::string> subtitle;
    std::optional<MapCounts> counts;
    if (mapTable) {  // the legend counts the runs, not the finest cells that show them
      subtitle = RefinedMapSubtitle(table, *mapTable);
      counts = CountRuns(MapEntriesOf(table, kind));
    }
    outputs.push_back(MapOutput(o, MapEntriesOf(mapTable ? *mapTable : table, kind), counts,
                                subtitle, argc, argv, drawing));
  }
  WriteOutputs(outputs);
}

// A table's outputs made while its rows come in grid order, without holding them: the CSV text
// spooled with its checksum and row count, and the map's entries of the runs.
class StreamedTable {
 public:
  // `table` gives the header, part and program; its rows are not looked at.
  StreamedTable(const Options& o, const SweepTable& table)
      : options_(o), table_(table), kind_(SweepMapKindFromName(o.map)) {
    if (!o.csvPath.empty()) {
      csv_.emplace(o.csvPath);
      Append(SweepCsvHeader());
    }
    if (!o.pngPath.empty())
      entries_.reserve(static_cast<std::size_t>(table.header.grid.size()));
  }

  void Add(const TableRow& row) {
    ++rows_;
    if (csv_)
      Append(row.text);
    if (!options_.pngPath.empty())
      entries_.push_back(MapEntryOf(row, kind_));
  }

  std::int64_t rows() const { return rows_; }

  // The table's file, its description and (for a complete table) the map; `partial` marks an
  // interrupted sweep's table, which is written without its map.
  void Write(bool partial, int argc, char** argv, DrawingCommands* drawing) {
    std::vector<PathOutput> outputs;
    if (csv_) {
      csv_->Flush();
      outputs.push_back({options_.csvPath, {}, "--csv", false, &*csv_});
      if (DescribedFile(options_)) {
        SweepTable described = table_;
        described.partial = partial;
        const std::string name = std::filesystem::path(options_.csvPath).filename().string();
        outputs.push_back({options_.csvPath + ".json",
                           SweepSidecarText(described, name, rows_, checksum_.Hex()), "--csv"});
      }
    }
    if (!options_.pngPath.empty() && !partial) {
      SweepMapEntries map{table_.header, table_.corridor, kind_, std::move(entries_)};
      outputs.push_back(MapOutput(options_, map, std::nullopt, std::nullopt, argc, argv, drawing));
    }
    WriteOutputs(outputs);
  }

 private:
  void Append(std::string_view text) {
    csv_->Append(text);
    checksum_.Add(text);
  }

  const Options& options_;
  const SweepTable& table_;
  SweepMapKind kind_;
  std::optional<Spool> csv_;
  Sha256 checksum_;
  std::int64_t rows_ = 0;
  std::vector<SweepMapEntry> entries_;
};

// A file of a table opened as it is: a regular file of at most `limit` bytes, opened without
// waiting; its descriptor and size.
std::pair<int, off_t> OpenTableFile(const std::string& path, off_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    throw std::invalid_argument("cannot read " + path + ": " + std::strerror(errno));
  struct stat st {};
  std::string error;
  if (::fstat(fd, &st) != 0)
    error = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    error = "not a regular file";
  else if (st.st_size > limit)
    error = "larger than a table of " + std::to_string(kMaxSweepRuns) + " runs can be";
  if (!error.empty()) {
    ::close(fd);
    throw std::invalid_argument("cannot read " + path + ": " + error);
  }
  return {fd, st.st_size};
}

// Reads up to `size` bytes at `into`; 0 at the end. Throws naming `path`.
std::size_t ReadSome(int fd, char* into, std::size_t size, const std::string& path) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw std::invalid_argument("cannot read " + path + ": " + std::strerror(errno));
    return static_cast<std::size_t>(n);
  }
}

// A file of a table as it is, read whole.
std::string ReadTableFile(const std::string& path, off_t limit) {
  const auto [fd, size] = OpenTableFile(path, limit);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t have = 0;
  try {
    while (have < text.size()) {
      const std::size_t n = ReadSome(fd, text.data() + have, text.size() - have, path);
      if (n == 0)
        throw std::invalid_argument("cannot read " + path + ": it became shorter while read");
      have += n;
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return text;
}

// A table's file read line by line in pieces, the checksum of its bytes taken as they pass.
class TableFileLines {
 public:
  explicit TableFileLines(const std::string& path) : path_(path) {
    std::tie(fd_, size_) = OpenTableFile(path, kMaxTableBytes);
  }
  ~TableFileLines() { ::close(fd_); }
  TableFileLines(const TableFileLines&) = delete;
  TableFileLines& operator=(const TableFileLines&) = delete;

  // The next line without its end; nothing at the end of the file. Throws for a last line
  // without its end.
  std::optional<std::string_view> Next() {
    for (;;) {
      const std::size_t end = buffer_.find('\n', from_);
      if (end != std::string::npos) {
        const std::string_view line = std::string_view(buffer_).substr(from_, end - from_);
        from_ = end + 1;
        return line;
      }
      buffer_.erase(0, from_);
      from_ = 0;
      const std::size_t have = buffer_.size();
      buffer_.resize(have + kPiece);
      const std::size_t n = ReadSome(fd_, buffer_.data() + have, kPiece, path_);
      buffer_.resize(have + n);
      checksum_.Add(std::string_view(buffer_).substr(have));
      read_ += static_cast<off_t>(n);
      if (n > 0)
        continue;
      if (read_ < size_)
        throw std::invalid_argument("cannot read " + path_ + ": it became shorter while read");
      if (!buffer_.empty())
        throw std::invalid_argument(path_ + ": incomplete, the last line has no end");
      return std::nullopt;
    }
  }

  // Of every byte read so far; the file's once Next() found its end.
  std::string Checksum() { return checksum_.Hex(); }

  // The file's first `n` bytes (fewer when it is shorter), wherever the reading is.
  std::string Start(std::size_t n) const {
    std::string start(n, '\0');
    const ssize_t got = ::pread(fd_, start.data(), n, 0);
    start.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return start;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 16;
  std::string path_;
  int fd_ = -1;
  off_t size_ = 0;
  off_t read_ = 0;
  std::string buffer_;
  std::size_t from_ = 0;
  Sha256 checksum_;
};

// The description beside the table `path` (FILE.json), as its text; `csvStart` gives the
// table's first bytes for the message when there is none.
std::string ReadDescriptionFile(const std::string& path,
                                const std::function<std::string()>& csvStart) {
  const std::string sidecar = path + ".json";
  try {
    return ReadTableFile(sidecar, kMaxDescriptionBytes);
  } catch (const std::invalid_argument& e) {
    // Tables of the old format named their sweep in a first comment line instead.
    if (csvStart().starts_with(kOldIdentityStart)) {
      throw std::invalid_argument(path +
                                  ": a sweep table of the old format (its sweep in a '# sweep' "
                                  "line, with other outcome classes and columns); run its "
                                  "sweep again with this version");
    }
    throw std::invalid_argument(path + ": no description " + sidecar + " to read beside it (" +
                                e.what() + "); sweep writes one with each table");
  }
}

// A table's file and its description beside it (FILE.json), read and checked.
SweepTable ReadTableFiles(const std::string& path) {
  const std::string csv = ReadTableFile(path, kMaxTableBytes);
  const std::string description = ReadDescriptionFile(path, [&] { return csv; });
  return ReadSweepTable(csv, description, path, path + ".json");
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
  // A bar for the newest level whose runs are known; the runs of a level come in while the one
  // before still runs.
  std::vector<std::int64_t> done(static_cast<std::size_t>(o.refine) + 1, 0);
  int shown = 0;
  hooks.levelStarting = [&](int level, std::int64_t runs) {
    if (progress)
      progress->Finish();
    if (wanted)
      std::cerr << "orvask-cli: refinement level " << level << ", " << runs << " runs\n";
    progress.emplace(runs, wanted);
    shown = level;
    for (std::int64_t k = 0; k < done[static_cast<std::size_t>(level)]; ++k)
      progress->RunDone();
  };
  hooks.rowDone = [&](const SweepRow&, int level) {
    ++done[static_cast<std::size_t>(level)];
    if (level == shown)
      progress->RunDone();
  };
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

SweepPlan PlanSweep(const Options& o, const PointRunner& runPoint) {
  SweepPlan plan;
  SweepJob& job = plan.job;
  job.settings.corridor = o.corridor;
  job.settings.model = o.model;
  job.jobs = o.jobs > 0 ? o.jobs : AvailableCores();
  job.runPoint = runPoint;
  // The fixed options as the run writes them back, so that equal flights name equal sweeps.
  job.settings.fixed = FixedOptions(o.texts, o.burns);
  plan.table = MakeSweepTable({o.grid, FixedOptionsText(job.settings)}, o.shard, {});
  plan.table.program = ProgramName();
  return plan;
}

void SweepCommand(const Options& o, int argc, char** argv, DrawingCommands* drawing,
                  const PointRunner& runPoint) {
  // No output may be the partial table it resumes, but --csv may finish that table in place.
  const TablePaths paths = PathsOf(o);
  std::vector<InputFile> inputs;
  if (!o.resumePath.empty())
    AddTableInputs(inputs, o.resumePath, "the partial table", paths.csv, paths.description);
  RefuseInputsAsOutputs(paths.outputs, inputs);

  // From here a first signal stops starting runs and keeps the finished ones; a second ends the
  // program at once.
  const InterruptCatcher catcher(true);
  SweepPlan plan = PlanSweep(o, runPoint);
  SweepJob& job = plan.job;
  SweepTable& table = plan.table;

  std::vector<TableRow> done;
  if (!o.resumePath.empty())
    done = ResumedRows(o.resumePath, table);
  const IndexRange range =
      o.shard ? ShardRange(o.grid.size(), o.shard->k, o.shard->n) : IndexRange{0, o.grid.size()};
  // The grid indices to run, the points made from them as the workers take them.
  std::vector<std::int64_t> indices;
  std::size_t d = 0;
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    if (d < done.size() && done[d].index == i)
      ++d;
    else
      indices.push_back(i);
  }
  const PointSequence points{indices.size(),
                             [&](std::size_t k) { return o.grid.Point(indices[k]); }};

  SweepProgress progress(static_cast<std::int64_t>(indices.size()), ProgressWanted(o.quiet));
  // One filled memo for the grid and every level of a refinement.
  const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
  const auto runDone = [&](const SweepRow&) { progress.RunDone(); };
  if (o.refine > 0) {  // the refinement needs the grid's rows: --resume and --shard are refused
    for (const std::int64_t i : indices)
      job.points.push_back(o.grid.Point(i));
    const std::vector<SweepRow> rows = RunSweep(job, runDone, &StopRequested(), memo);
    progress.Finish();
    table.rows = MakeSweepTable(table.header, o.shard, rows).rows;
    if (rows.size() == job.points.size()) {
      RefineAndWrite(o, table, rows, job, memo, argc, argv, drawing);
      return;
    }
    // Interrupted in the grid: its finished rows as a partial table, below.
  }

  // The rows in grid order, each resumed row before the first run after it.
  StreamedTable out(o, table);
  std::size_t resumed = 0;
  std::int64_t ran = 0;
  if (o.refine == 0) {
    RunSweepInOrder(
        job, points,
        [&](const SweepRow& row) {
          const TableRow r = TableRowOf(row);
          for (; resumed < done.size() && done[resumed].index < r.index; ++resumed)
            out.Add(done[resumed]);
          out.Add(r);
          ++ran;
        },
        kReorderWindow, runDone, &StopRequested(), memo);
    progress.Finish();
  } else {
    for (const TableRow& r : table.rows)
      out.Add(r);
    ran = static_cast<std::int64_t>(table.rows.size());
  }
  for (; resumed < done.size(); ++resumed)
    out.Add(done[resumed]);
  if (ran == static_cast<std::int64_t>(indices.size())) {
    out.Write(false, argc, argv, drawing);
    return;
  }

  // Interrupted: the finished rows as a partial table, for --resume; no map of a part of them.
  const std::string counts =
      FormatInteger(out.rows()) + " of " + FormatInteger(range.end - range.begin) + " runs";
  if (!DescribedFile(o))
    throw Interrupted(CaughtSignal(), "interrupted after " + counts +
                                          ", nothing written: a partial table needs a file "
                                          "for --csv to be resumed from");
  out.Write(true, argc, argv, drawing);
  std::cerr << "orvask-cli: interrupted after " << counts << "; the finished rows are in "
            << o.csvPath << ", marked partial: the same sweep with --resume " << o.csvPath
            << " runs the others\n";
}

namespace {

// A part of a sweep to merge, read and checked on its own, without its rows: its table (header,
// part, program), the checksum of its file and the grid indices it holds, as runs of
// consecutive ones.
struct CheckedPart {
  SweepTable table;
  std::string checksum;
  std::vector<IndexRange> runs;
};

// Reads and checks the part `path` and its description as ReadTableFiles does, one row at a
// time; puts the map's entry of each row into `entries` (when it has room for it), which the
// first part (`first`) sizes for its grid when a map is wanted (`map`).
CheckedPart CheckPart(const std::string& path, SweepMapKind kind, bool first, bool map,
                      std::vector<SweepMapEntry>& entries) {
  TableFileLines lines(path);
  const std::string sidecar = path + ".json";
  const std::string description =
      ReadDescriptionFile(path, [&] { return lines.Start(kOldIdentityStart.size()); });
  SweepDescription d = ReadSweepDescription(description, sidecar);
  if (first && map)
    entries.resize(static_cast<std::size_t>(d.table.header.grid.size()));
  CheckedPart part;
  const auto hold = [&](const TableRow& row) {
    if (!part.runs.empty() && part.runs.back().end == row.index)
      ++part.runs.back().end;
    else
      part.runs.push_back({row.index, row.index + 1});
    if (row.index < static_cast<std::int64_t>(entries.size()))
      entries[static_cast<std::size_t>(row.index)] = MapEntryOf(row, kind);
  };
  if (d.table.refine > 0) {  // checked whole (its refinement needs its rows), then refused
    part.table = ReadTableFiles(path);
    for (const TableRow& row : part.table.rows)
      hold(row);
    part.table.rows.clear();
    return part;
  }
  const std::optional<std::string_view> header = lines.Next();
  CheckColumnHeader(header ? std::string(*header) + '\n' : std::string(), path);
  SweepRowReader reader(d.table, path);
  d.table.corridor = reader.corridor();
  while (const std::optional<std::string_view> line = lines.Next())
    hold(reader.Row(*line));
  reader.Finish();
  part.checksum = lines.Checksum();
  CheckDescribedTable(d, reader.rows(), part.checksum, description, path, sidecar);
  part.table = std::move(d.table);
  return part;
}

}  // namespace

void SweepMergeCommand(const Options& o, int argc, char** argv, DrawingCommands* drawing) {
  // First every part is read and checked on its own, then together as MergeSweepParts checks
  // them; then the whole table is streamed from the parts, row by row in grid order. No part's
  // rows are held.
  if (o.parts.empty())
    throw std::invalid_argument("sweep-merge: no parts given");
  std::vector<InputFile> inputs;
  for (const std::string& path : o.parts)
    AddTableInputs(inputs, path, "the part");
  RefuseInputsAsOutputs(PathsOf(o).outputs, inputs);
  const SweepMapKind kind = SweepMapKindFromName(o.map);
  std::vector<CheckedPart> checked;
  std::vector<SweepMapEntry> entries;
  for (const std::string& path : o.parts) {
    checked.push_back(CheckPart(path, kind, checked.empty(), !o.pngPath.empty(), entries));
    const SweepTable& table = checked.back().table;
    // Parts of different models differ in their identity; --model also names the one wanted.
    const std::string model = "model=" + std::string(ModelIdentity(o.model));
    if (o.modelGiven &&
        (" " + table.header.fixedOptions + " ").find(" " + model + " ") == std::string::npos)
      throw std::invalid_argument(path + " is not a sweep of " + model);
  }
  std::vector<SweepTable> parts;  // without rows
  std::vector<std::optional<Shard>> shards;
  for (const CheckedPart& c : checked) {
    parts.push_back(c.table);
    shards.push_back(c.table.shard);
  }
  RowOwners owners(parts[0].header.grid.size(), o.parts[0]);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    CheckMergeablePart(parts[0], o.parts[0], parts[p], o.parts[p]);
    for (const IndexRange& run : checked[p].runs) {
      for (std::int64_t i = run.begin; i < run.end; ++i)
        owners.Note(i, static_cast<int>(p), shards, o.parts);
    }
  }
  owners.CheckComplete(parts[0].shard);

  SweepTable whole;
  whole.header = parts[0].header;
  whole.corridor = parts[0].corridor;
  whole.program = parts[0].program;
  std::vector<PathOutput> outputs;
  std::optional<Spool> csv;
  Sha256 checksum;
  if (!o.csvPath.empty()) {
    csv.emplace(o.csvPath);
    std::vector<std::unique_ptr<TableFileLines>> readers;
    for (const std::string& path : o.parts) {
      readers.push_back(std::make_unique<TableFileLines>(path));
      readers.back()->Next();  // the column header, checked above
    }
    const auto append = [&](std::string_view text) {
      csv->Append(text);
      checksum.Add(text);
    };
    append(SweepCsvHeader());
    const std::int64_t total = whole.header.grid.size();
    for (std::int64_t i = 0; i < total; ++i) {
      const auto p = static_cast<std::size_t>(owners.Owner(i));
      const std::optional<std::string_view> line = readers[p]->Next();
      if (!line)
        throw std::invalid_argument(o.parts[p] + " changed while it was merged");
      append(*line);
      append("\n");
    }
    for (std::size_t p = 0; p < readers.size(); ++p) {
      if (readers[p]->Next() || readers[p]->Checksum() != checked[p].checksum)
        throw std::invalid_argument(o.parts[p] + " changed while it was merged");
    }
    csv->Flush();
    outputs.push_back({o.csvPath, {}, "--csv", false, &*csv});
    if (DescribedFile(o)) {
      const std::string name = std::filesystem::path(o.csvPath).filename().string();
      outputs.push_back(
          {o.csvPath + ".json", SweepSidecarText(whole, name, total, checksum.Hex()), "--csv"});
    }
  }
  if (!o.pngPath.empty()) {
    const SweepMapEntries map{whole.header, whole.corridor, kind, std::move(entries)};
    outputs.push_back(MapOutput(o, map, std::nullopt, std::nullopt, argc, argv, drawing));
  }
  WriteOutputs(outputs);
}

}  // namespace orvask::cli
