/*
 * Turns the runs of a sweep into CSV lines, reads such lines back under strict checks, and joins
 * the tables of several parts into one. A fresh run is first written as text and its figures are
 * then parsed from that text, so it yields the same kind of row as a line from a file; both paths
 * end in RowOf. Reading goes line by line through SweepRowReader, which keeps the running state of
 * order and count, with Finish to be called after the last line. Merging compares the identity
 * texts of the parts, notes an owner for each row index, and sorts the joined rows only when no
 * index is doubled or missing.
 */
#include "sweep/sweep_table.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

#include "flight/constants.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_columns.hpp"
#include "sweep/sweep_refine.hpp"
#include "sweep/sweep_row_check.hpp"

namespace orvask {
namespace {

// FixedOptionsText writes this word and CorridorOf searches for it, so both sides must keep using
// the one constant.
constexpr std::string_view kCorridorWord = "corridor=";

// The parts are views into `text`, which must outlive them. There is always at least one: empty
// text gives one empty part, and a separator at the end gives an empty last part, so "a,," has
// three. Empty CSV fields therefore keep their place.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    // npos as the length makes substr take the rest of the text, which is the last part.
    parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos)
      return parts;
    from = at + 1;
  }
}

// An empty field means that the figure does not exist, which is different from 0, so it must not
// reach ParseReal.
std::optional<double> Figure(std::string_view field) {
  if (field.empty())
    return std::nullopt;
  return static_cast<double>(ParseReal(field, "."));
}

std::string Where(const std::string& name, std::size_t line) {
  return name + " line " + FormatInteger(static_cast<std::int64_t>(line)) + ": ";
}

// A field as RFC 4180 wants it: in quotes, its quotes doubled, when it holds a comma, a quote
// or a line end.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (const char c : text)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

// The braking time in seconds as the runs take it from `hours`.
std::int32_t BrakingSeconds(const ParameterTexts& texts, std::string_view hours) {
  // Works on a copy and goes through ReadStartParameters itself, so the conversion from hours to
  // seconds is the one the runs use and not a second formula that could drift from it.
  ParameterTexts t = texts;
  t[Index(Field::BremsLOI)] = hours;
  StartParameters p;
  ReadStartParameters(t, ".", p);
  return p.tLOI;
}

// The shortest hours (at least one decimal) whose braking time is `seconds`.
std::string BrakingHoursText(const ParameterTexts& texts, std::int32_t seconds) {
  // Tries one decimal, then two and so on, and takes the first text that reads back as the wanted
  // seconds. For 5000 s, 1.3888... h gives 1.4 (5040 s), then 1.39 (5004 s), then 1.389 (5000.4
  // s), which is the first within the second.
  const long double hours = static_cast<long double>(seconds) / 3600;
  for (int decimals = 1; decimals <= 6; ++decimals) {
    const long double unit = ParseReal("1e-" + std::to_string(decimals), ".");
    // The nearest decimal can read back as a neighbouring second, so the values one unit below and
    // above are tried before a further decimal is spent.
    for (const long double candidate : {hours, hours - unit, hours + unit}) {
      const std::string text = FormatFixed(candidate, decimals, ".");
      if (BrakingSeconds(texts, text) == seconds)
        return text;
    }
  }
  return texts[Index(Field::BremsLOI)];  // not reached: 0.0001 h is less than a second
}

// A row's fields and the figures the maps show, without checks beyond the syntax of numbers.
TableRow RowOf(std::string_view line, const std::vector<std::string_view>& f) {
  // `f` must hold a field for each column, since the fields are indexed without a check; ReadRow
  // compares the count before it calls this.
  TableRow row;
  row.index = ParseInteger(f[Column("index")]);
  row.moonKm = Figure(f[Column("moon_closest_km")]);
  row.returnKm = Figure(f[Column("earth_return_km")]);
  row.endRadii = Figure(f[Column("earth_end_re")]);
  row.perigeeAltitude = Figure(f[Column("perigee_alt_km")]);
  row.earthImpact = f[Column("impact")] == "earth";
  row.nearSide = f[Column("moon_side")] == "near";
  // A name that OutcomeFromName does not know becomes NoReturn here without an error, so rejecting
  // bad fields has to happen before this call.
  row.outcome = OutcomeFromName(f[Column("outcome")]).value_or(OutcomeClass::NoReturn);
  // The line is kept as it stood, with its newline put back, so that SweepCsvText can write a
  // table again byte for byte without formatting any figure anew.
  row.text = std::string(line) + '\n';
  return row;
}

// LOW:HIGH, each end the shortest decimal of its value.
std::string CorridorText(const Corridor& c) {
  return ShortestDecimal(c.low) + ":" + ShortestDecimal(c.high);
}

// The figures of the pass and the return, as SweepCsvRow ends with them.
std::string PassColumns(const SweepRow& row) {
  // Seven commas separate eight empty fields: two for the perilune, the pass, the side, two for
  // the perigee and two for the entry. The count must follow any change to the columns below.
  if (row.outcome == OutcomeClass::Fault)
    return ",,,,,,,";
  const PassFigures f = FiguresOf(row.encounters);
  // Fills two columns, height and time. A missing altitude still gives the comma between them, so
  // that later columns do not shift. The time goes from seconds to hours: 5400 s becomes 1.5000.
  const auto altitude = [](const std::optional<Altitude>& a) {
    return a ? FormatFixed(a->km, 3, ".") + ',' + FormatFixed(a->t / 3600, 4, ".")
             : std::string(",");
  };
  std::string side;
  if (f.side)
    side = *f.side == MoonSide::Far ? "far" : "near";
  std::string entry = ",";
  if (f.entry)
    entry =
        FormatFixed(f.entry->speed, 4, ".") + ',' + FormatFixed(f.entry->flightPathAngle, 3, ".");
  // Without a closest approach the field stays empty; "no" is kept for a run that has an approach
  // which does not count as a lunar pass.
  const bool approach = row.encounters.moonClosest.has_value();
  return altitude(f.perilune) + ',' + (approach ? (f.lunarPass ? "yes" : "no") : "") + ',' + side +
         ',' + altitude(f.perigee) + ',' + entry;
}

// Checks from the outside in: the number of fields, the form of the index, the grid point it
// stands for, then the remaining rules in RowFault. Each step relies on the one before, and only a
// line that passes them is turned into a row by RowOf.
TableRow ReadRow(std::string_view line, const SweepHeader& header, bool refined,
                 const Corridor& corridor, const std::string& where) {
  const std::vector<std::string_view> f = Split(line, ',');
  if (f.size() != kSweepColumns.size()) {
    throw std::invalid_argument(where + "not a row of " +
                                FormatInteger(static_cast<std::int64_t>(kSweepColumns.size())) +
                                " columns");
  }
  const std::string_view indexText = f[Column("index")];
  // Only the canonical form is accepted: "0" and "42" pass, while "", "042", "+42" and anything
  // longer than seven digits do not. The length limit also keeps the later ParseInteger calls to
  // small numbers.
  const bool index =
      indexText.size() <= 7 && !indexText.empty() &&
      (indexText.size() == 1 || indexText[0] != '0') &&
      std::all_of(indexText.begin(), indexText.end(), [](char c) { return c >= '0' && c <= '9'; });
  // The form is tested first, so ParseInteger sees digits only. An index at or past the grid's
  // size is allowed only in a refined table, whose extra runs are numbered on from there.
  if (!index || (ParseInteger(indexText) >= header.grid.size() && !refined))
    throw std::invalid_argument(where + "'" + std::string(indexText) +
                                "' is not a row index of the sweep's grid");
  // A refined run's point is checked against its refinement once all rows are read.
  if (ParseInteger(indexText) < header.grid.size()) {
    // The comparison is between texts, not values, so another spelling of the same number is
    // refused as well.
    const GridPoint p = header.grid.Point(ParseInteger(indexText));
    if (f[Column("speed_km_s")] != p.speed || f[Column("angle_deg")] != p.angle)
      throw std::invalid_argument(where + "speed and angle are not those of the row's index");
  }
  if (const std::string fault = RowFault(f, corridor); !fault.empty())
    throw std::invalid_argument(where + fault);
  return RowOf(line, f);
}

}  // namespace

std::string ThreeDigitExponent(double value) {
  std::array<char, 32> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.2e", value);
  return buffer.data();
}

// The brake words are made from the parsed parameters, not from the typed text, so two spellings
// of one value give equal words. Single blanks separate the words because CorridorOf splits there,
// and `burns` appears only when there are burns.
std::string FixedOptionsText(const SweepSettings& settings) {
  const ParameterTexts& texts = settings.fixed.texts();
  const StartParameters& p = settings.fixed.parameters();
  return "days=" + texts[Index(Field::Flugdauer)] + " brake=" + ShortestDecimal(p.k, 1) +
         " brake_hours=" + BrakingHoursText(texts, p.tLOI) + " step=" + texts[Index(Field::Step)] +
         " " + std::string(kCorridorWord) + CorridorText(settings.corridor) +
         " model=" + std::string(ModelIdentity(settings.model)) +
         (settings.fixed.burns().empty() ? "" : " burns=" + BurnsText(settings.fixed.burns()));
}

// The first corridor word decides: it either gives the corridor or ends in the exception below,
// and later words are not looked at.
Corridor CorridorOf(const SweepHeader& header) {
  for (const std::string_view word : Split(header.fixedOptions, ' ')) {
    if (!word.starts_with(kCorridorWord))
      continue;
    const std::vector<std::string_view> ends = Split(word.substr(kCorridorWord.size()), ':');
    try {
      if (ends.size() == 2) {
        const Corridor c{ParseReal(ends[0], "."), ParseReal(ends[1], ".")};
        // Writing the parsed ends again must give the same text, which refuses other spellings of
        // equal values. An empty or reversed corridor such as 60:10 fails the first condition.
        if (c.low < c.high && CorridorText(c) == word.substr(kCorridorWord.size()))
          return c;
      }
    } catch (const ConversionError&) {
    }
    throw std::invalid_argument("the corridor '" + std::string(word.substr(kCorridorWord.size())) +
                                "' is not LOW:HIGH as the program writes it");
  }
  throw std::invalid_argument("the sweep's options have no corridor");
}

std::string ShardText(const Shard& s) {
  return FormatInteger(s.k) + "/" + FormatInteger(s.n);
}

std::string SweepCsvHeader() {
  return SweepColumnHeader();
}

// The order of the fields must be that of kSweepColumns, because reading finds each field by its
// column's position. There are 24: fourteen up to the fault message, eight from PassColumns and
// two for the Jacobi integral. A faulted run keeps its index, speed, angle, steps and existing
// encounters, but leaves the impact, end distance, pass and Jacobi fields empty.
std::string SweepCsvRow(const SweepRow& row) {
  const auto km = [](const std::optional<Encounter>& e) {
    return e ? FormatFixed(e->distance, 1, ".") : std::string();
  };
  const auto hours = [](const std::optional<Encounter>& e) {
    return e ? FormatFixed(e->t / 3600, 4, ".") : std::string();
  };
  const EncounterResults& r = row.encounters;
  const bool fault = row.outcome == OutcomeClass::Fault;
  std::string impact;
  std::string impactHours;
  // "none" says that the run was completed without an impact; an empty field says that it faulted
  // and the question has no answer.
  if (!fault) {
    impact = "none";
    if (r.impact) {
      impact = r.impact->body == Body::Earth ? "earth" : "moon";
      impactHours = FormatFixed(r.impact->point.t / 3600, 4, ".");
    }
  }
  std::string atEnd;
  if (r.earthReturn)
    atEnd = r.earthReturnAtEnd ? "yes" : "no";
  return FormatInteger(row.point.index) + ',' + row.point.speed + ',' + row.point.angle + ',' +
         std::string(OutcomeName(row.outcome)) + ',' + km(r.moonClosest) + ',' +
         hours(r.moonClosest) + ',' + km(r.earthReturn) + ',' + hours(r.earthReturn) + ',' + atEnd +
         ',' + impact + ',' + impactHours + ',' +
         (fault ? std::string() : FormatFixed(row.earthEndRadii, 3, ".")) + ',' +
         FormatInteger(row.steps) + ',' + CsvField(row.fault) + ',' + PassColumns(row) + ',' +
         (fault ? std::string() : FormatFixed(row.jacobi.start, 9, ".")) + ',' +
         (fault ? std::string() : ThreeDigitExponent(row.jacobi.drift)) + '\n';
}

// The part and the partial flag are left out on purpose of comparison: parts of one sweep must
// give equal texts. The program is included when known, so tables from different program versions
// do not count as the same sweep.
std::string IdentityText(const SweepTable& t) {
  return "speed=" + t.header.grid.speed.Spec() + " angle=" + t.header.grid.angle.Spec() + ' ' +
         t.header.fixedOptions + " runs=" + FormatInteger(t.header.grid.size()) +
         (t.refine > 0 ? " refine=" + FormatInteger(t.refine) : "") +
         (t.program.empty() ? "" : " program=" + t.program);
}

TableRow TableRowOf(const SweepRow& row) {
  std::string line = SweepCsvRow(row);
  // RowOf adds the newline itself, so the one from SweepCsvRow has to go first; otherwise it would
  // be doubled and would also cling to the last field.
  line.pop_back();
  return RowOf(line, Split(line, ','));
}

SweepTable MakeSweepTable(const SweepHeader& header, const std::optional<Shard>& shard,
                          const std::vector<SweepRow>& rows) {
  // Throws when the header's options name no valid corridor. The program stays empty and the table
  // counts as complete and unrefined until the caller sets those members. The rows are taken in
  // the order given, without sorting.
  SweepTable table{header, CorridorOf(header), {}, shard, false, {}, 0};
  table.rows.reserve(rows.size());
  for (const SweepRow& row : rows)
    table.rows.push_back(TableRowOf(row));
  return table;
}

// Keeps a reference to `table`, which must outlive the reader. CorridorOf knows no file, so its
// message is thrown again with the name in front.
SweepRowReader::SweepRowReader(const SweepTable& table, std::string name)
    : table_(table), name_(std::move(name)) {
  try {
    corridor_ = CorridorOf(table.header);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(name_ + ": " + e.what());
  }
  // The range is half open: `begin` belongs to it, `end` does not.
  range_ = table.shard ? ShardRange(table.header.grid.size(), table.shard->k, table.shard->n)
                       : IndexRange{0, table.header.grid.size()};
}

TableRow SweepRowReader::Row(std::string_view line) {
  ++line_;
  const std::string where = Where(name_, line_);
  TableRow row = ReadRow(line, table_.header, table_.refine > 0, corridor_, where);
  // "Not greater" catches a repeated index as well as a step back. The first row is exempt,
  // because last_ is still 0 then and index 0 is valid.
  if (rows_ > 0 && row.index <= last_)
    throw std::invalid_argument(where + "rows not in grid order");
  // With a grid of 100 runs, the first refined row must have index 100 and be preceded by exactly
  // 100 rows, so refined runs can follow only a full grid and leave no gaps among themselves.
  if (row.index >= table_.header.grid.size() && row.index != rows_)
    throw std::invalid_argument(where + "a refined run's index is not the row's place");
  if (table_.partial && (row.index < range_.begin || row.index >= range_.end))
    throw std::invalid_argument(name_ + ": row " + FormatInteger(row.index) + " is not one of " +
                                (table_.shard ? "part " + ShardText(*table_.shard) : "the sweep"));
  if (rows_ == 0)
    first_ = row.index;
  // Refined runs are not counted here, since Finish compares this number with a range of the grid.
  if (row.index < table_.header.grid.size())
    ++gridRows_;
  last_ = row.index;
  ++rows_;
  return row;
}

void SweepRowReader::Finish() const {
  // An interrupted table may have gaps; Row has already held each of its rows to the range.
  if (table_.partial)
    return;
  if (gridRows_ != range_.end - range_.begin || (rows_ > 0 && first_ != range_.begin)) {
    throw std::invalid_argument(
        name_ + ": " + (table_.shard ? "part " + ShardText(*table_.shard) : std::string("sweep")) +
        " does not hold its rows " + FormatInteger(range_.begin) + " to " +
        FormatInteger(range_.end - 1) + " completely");
  }
}

void CheckColumnHeader(std::string_view csv, const std::string& name) {
  if (!csv.starts_with(SweepColumnHeader()))
    throw std::invalid_argument(Where(name, 1) + "not the sweep's column header");
}

// `table` must come with its header, part, partial flag and refinement set, as the reader takes
// its rules from them. The corridor and the rows are replaced; after an exception the table may
// hold only the rows read up to then.
void ReadSweepRows(std::string_view csv, SweepTable& table, const std::string& name) {
  CheckColumnHeader(csv, name);
  // A cut-off last line could still look like a valid shorter number. This check also guarantees
  // that the search for '\n' in the loop below finds one for each line.
  if (!csv.ends_with('\n'))
    throw std::invalid_argument(name + ": incomplete, the last line has no end");
  SweepRowReader reader(table, name);
  table.corridor = reader.corridor();
  table.rows.clear();
  csv.remove_prefix(SweepColumnHeader().size());
  for (std::size_t from = 0; from < csv.size();) {
    const std::size_t end = csv.find('\n', from);
    table.rows.push_back(reader.Row(csv.substr(from, end - from)));
    from = end + 1;
  }
  reader.Finish();
  // A refined point depends on the results of other rows, so this check has to wait until all of
  // them are in the table.
  if (table.refine > 0)
    CheckRefinedRows(table, name);
}

// The more specific reasons come first, so that a refined or interrupted table is reported as such
// and not as belonging to another sweep.
void CheckMergeablePart(const SweepTable& first, const std::string& firstName,
                        const SweepTable& part, const std::string& name) {
  if (part.refine > 0) {
    throw std::invalid_argument(name +
                                " is a refined sweep, whole already; sweep-merge joins the parts "
                                "of a sweep (--refine takes no --shard)");
  }
  if (part.partial) {
    throw std::invalid_argument(name +
                                " is a partial table of an interrupted sweep; finish it with "
                                "sweep --resume");
  }
  if (IdentityText(part) != IdentityText(first)) {
    throw std::invalid_argument(name + " is not a part of the same sweep as " + firstName + " (" +
                                IdentityText(part) + " against " + IdentityText(first) + ")");
  }
}

RowOwners::RowOwners(std::int64_t total, const std::string& firstName) {
  // Tested before the allocation, so that an oversized grid in a description cannot ask for the
  // memory.
  if (total > kMaxSweepRuns)
    throw std::invalid_argument(firstName + ": more than " + FormatInteger(kMaxSweepRuns) +
                                " runs");
  owner_.assign(static_cast<std::size_t>(total), -1);
}

void RowOwners::Note(std::int64_t index, int part, const std::vector<std::optional<Shard>>& shards,
                     const std::vector<std::string>& names) {
  // The index is not checked here: it must lie from 0 to total - 1, which holds when the part has
  // the same grid as the first.
  int& o = owner_[static_cast<std::size_t>(index)];
  if (o >= 0) {
    const auto& a = shards[static_cast<std::size_t>(o)];
    const auto& b = shards[static_cast<std::size_t>(part)];
    std::string what = "row " + FormatInteger(index);
    // When the same part was given twice, its first row already collides; naming the part, as in
    // "part 2/4 given twice", tells the user more than a row number.
    if (a && b && *a == *b)
      what = "part " + ShardText(*a);
    throw std::invalid_argument(what + " given twice: in " + names[static_cast<std::size_t>(o)] +
                                " and " + names[static_cast<std::size_t>(part)]);
  }
  o = part;
}

void RowOwners::CheckComplete(const std::optional<Shard>& firstShard) const {
  const auto missing = std::find(owner_.begin(), owner_.end(), -1);
  if (missing == owner_.end())
    return;
  const auto index = static_cast<std::int64_t>(missing - owner_.begin());
  const auto total = static_cast<std::int64_t>(owner_.size());
  std::string message = "rows missing, the first is row " + FormatInteger(index);
  // The gap is named in the first part's division into N: the part whose range contains the first
  // missing row is the one reported. Without a part to go by, the message keeps the row number.
  if (firstShard) {
    const int n = firstShard->n;
    for (int k = 1; k <= n; ++k) {
      const IndexRange r = ShardRange(total, k, n);
      if (index >= r.begin && index < r.end) {
        message = "part " + FormatInteger(k) + "/" + FormatInteger(n) + " missing (rows " +
                  FormatInteger(r.begin) + " to " + FormatInteger(r.end - 1) + ")";
      }
    }
  }
  throw std::invalid_argument(message);
}

// `names` runs parallel to `parts`, one file name for each. The parts may come in any order, and a
// single table that holds the whole sweep is accepted too.
SweepTable MergeSweepParts(const std::vector<SweepTable>& parts,
                           const std::vector<std::string>& names) {
  if (parts.empty())
    throw std::invalid_argument("sweep-merge: no parts given");
  SweepTable whole;
  whole.header = parts[0].header;
  whole.corridor = parts[0].corridor;
  whole.program = parts[0].program;
  RowOwners owners(whole.header.grid.size(), names[0]);
  // Collected for all parts in advance, because Note compares the part of the earlier owner with
  // that of the new one.
  std::vector<std::optional<Shard>> shards;
  for (const SweepTable& part : parts)
    shards.push_back(part.shard);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    // Must precede Note: an equal identity means an equal grid, and only then do the row indices
    // fit the owner table sized from the first part.
    CheckMergeablePart(parts[0], names[0], parts[p], names[p]);
    for (const TableRow& row : parts[p].rows)
      owners.Note(row.index, static_cast<int>(p), shards, names);
  }
  owners.CheckComplete(parts[0].shard);
  for (const SweepTable& part : parts)
    whole.rows.insert(whole.rows.end(), part.rows.begin(), part.rows.end());
  // Brings the rows into grid order whatever the order of the files. No two indices are equal at
  // this point, so the result is unique.
  std::sort(whole.rows.begin(), whole.rows.end(),
            [](const TableRow& a, const TableRow& b) { return a.index < b.index; });
  return whole;
}

std::string SweepCsvText(const SweepTable& table) {
  std::string text = SweepColumnHeader();
  for (const TableRow& row : table.rows)
    text += row.text;
  return text;
}

}  // namespace orvask
