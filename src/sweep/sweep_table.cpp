#include "sweep/sweep_table.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "flight/constants.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

constexpr std::string_view kIdentityStart = "# sweep ";
constexpr std::string_view kShardStart = "# part ";
constexpr std::string_view kColumns =
    "index,speed_km_s,angle_deg,outcome,moon_closest_km,moon_closest_h,earth_return_km,"
    "earth_return_h,earth_return_at_end,impact,impact_h,earth_end_re,steps,fault,jacobi_km2_s2,"
    "jacobi_drift_km2_s2\n";
constexpr std::size_t kColumnCount = 16;

std::string WithoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
  return text;
}

std::string IdentityLine(const SweepHeader& h) {
  return std::string(kIdentityStart) + "speed=" + h.grid.speed.Spec() +
         " angle=" + h.grid.angle.Spec() + ' ' + h.fixedOptions +
         " runs=" + FormatInteger(h.grid.size()) + '\n';
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos)
      return parts;
    from = at + 1;
  }
}

std::optional<double> Figure(std::string_view field) {
  if (field.empty())
    return std::nullopt;
  return static_cast<double>(ParseReal(field, "."));
}

std::string Where(const std::string& name, std::size_t line) {
  return name + " line " + FormatInteger(static_cast<std::int64_t>(line)) + ": ";
}

TableRow ReadRow(std::string_view line, const SweepGrid& grid, const std::string& where) {
  const std::vector<std::string_view> f = Split(line, ',');
  if (f.size() != kColumnCount)
    throw std::invalid_argument(where + "not a row of " + FormatInteger(kColumnCount) + " columns");
  TableRow row;
  try {
    row.index = ParseInteger(f[0]);
    row.moonKm = Figure(f[4]);
    row.returnKm = Figure(f[6]);
    row.endRadii = Figure(f[11]);
  } catch (const ConversionError& e) {
    throw std::invalid_argument(where + e.what());
  }
  if (row.index < 0 || row.index >= grid.size())
    throw std::invalid_argument(where + "row index outside the sweep's grid");
  const GridPoint p = grid.Point(row.index);
  if (f[1] != p.speed || f[2] != p.angle)
    throw std::invalid_argument(where + "speed and angle are not those of the row's index");
  const std::optional<OutcomeClass> outcome = OutcomeFromName(f[3]);
  if (!outcome)
    throw std::invalid_argument(where + "unknown outcome '" + std::string(f[3]) + "'");
  row.outcome = *outcome;
  row.text = std::string(line) + '\n';
  return row;
}

std::string ShardText(const Shard& s) {
  return FormatInteger(s.k) + "/" + FormatInteger(s.n);
}

}  // namespace

std::string FixedOptionsText(const SweepSettings& settings, std::string_view returnEarthRadii) {
  const ParameterTexts& t = settings.texts;
  return "days=" + WithoutBlanks(t[Index(Field::Flugdauer)]) +
         " brake=" + WithoutBlanks(t[Index(Field::Brems)]) +
         " brake_hours=" + WithoutBlanks(t[Index(Field::BremsLOI)]) +
         " step=" + WithoutBlanks(t[Index(Field::Step)]) +
         " return_re=" + WithoutBlanks(std::string(returnEarthRadii)) +
         " model=" + std::string(ModelName(settings.model));
}

std::string SweepCsvHead(const SweepHeader& header, const std::optional<Shard>& shard) {
  std::string text = IdentityLine(header);
  if (shard)
    text += std::string(kShardStart) + ShardText(*shard) + '\n';
  return text + std::string(kColumns);
}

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
         FormatInteger(row.steps) + ',' + row.fault + ',' +
         (fault ? std::string() : FormatFixed(row.jacobi.start, 9, ".")) + ',' +
         (fault ? std::string() : FormatFixed(row.jacobi.drift, 12, ".")) + '\n';
}

SweepTable MakeSweepTable(const SweepHeader& header, const std::optional<Shard>& shard,
                          const std::vector<SweepRow>& rows) {
  std::string text = SweepCsvHead(header, shard);
  for (const SweepRow& row : rows)
    text += SweepCsvRow(row);
  return ParseSweepCsv(text, "the sweep");
}

SweepTable ParseSweepCsv(std::string_view text, const std::string& name) {
  if (!text.ends_with('\n'))
    throw std::invalid_argument(name + ": incomplete, the last line has no end");
  std::vector<std::string_view> lines = Split(text.substr(0, text.size() - 1), '\n');
  std::size_t at = 0;
  SweepTable table;
  const auto line = [&](std::size_t i) -> std::string_view {
    if (i >= lines.size())
      throw std::invalid_argument(name + ": not a sweep table (it ends before its rows)");
    return lines[i];
  };
  if (!line(0).starts_with(kIdentityStart))
    throw std::invalid_argument(name + ": not a sweep table (no '# sweep' line first)");
  table.identity = std::string(line(0)) + '\n';
  std::string speed;
  std::string angle;
  std::string runs;
  std::string fixed;
  for (const std::string_view word : Split(line(0).substr(kIdentityStart.size()), ' ')) {
    if (word.starts_with("speed="))
      speed = word.substr(6);
    else if (word.starts_with("angle="))
      angle = word.substr(6);
    else if (word.starts_with("runs="))
      runs = word.substr(5);
    else
      fixed += (fixed.empty() ? "" : " ") + std::string(word);
  }
  try {
    table.header.grid.speed = ParseGridAxis("speed", speed, 2.7L, 3.3L);
    table.header.grid.angle = ParseGridAxis("angle", angle, 0, 360);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(Where(name, 1) + e.what());
  }
  table.header.fixedOptions = fixed;
  if (runs != FormatInteger(table.header.grid.size()))
    throw std::invalid_argument(Where(name, 1) + "runs= is not the grid's size");
  ++at;
  if (line(at).starts_with(kShardStart)) {
    const std::vector<std::string_view> kn = Split(line(at).substr(kShardStart.size()), '/');
    Shard s;
    try {
      if (kn.size() != 2)
        throw ConversionError(ConversionError::Kind::Integer, std::string(line(at)));
      s.k = ParseInteger(kn[0]);
      s.n = ParseInteger(kn[1]);
    } catch (const ConversionError&) {
      throw std::invalid_argument(Where(name, at + 1) + "not a part K/N");
    }
    if (s.n < 1 || s.k < 1 || s.k > s.n)
      throw std::invalid_argument(Where(name, at + 1) + "not a part K/N");
    table.shard = s;
    ++at;
  }
  if (std::string(line(at)) + '\n' != kColumns)
    throw std::invalid_argument(Where(name, at + 1) + "not the sweep's column header");
  ++at;
  for (; at < lines.size(); ++at)
    table.rows.push_back(ReadRow(lines[at], table.header.grid, Where(name, at + 1)));
  for (std::size_t i = 1; i < table.rows.size(); ++i) {
    if (table.rows[i].index <= table.rows[i - 1].index)
      throw std::invalid_argument(name + ": rows not in grid order");
  }
  if (table.shard) {
    const IndexRange r = ShardRange(table.header.grid.size(), table.shard->k, table.shard->n);
    if (static_cast<std::int64_t>(table.rows.size()) != r.end - r.begin ||
        (!table.rows.empty() && table.rows.front().index != r.begin)) {
      throw std::invalid_argument(name + ": part " + ShardText(*table.shard) +
                                  " does not hold its rows " + FormatInteger(r.begin) + " to " +
                                  FormatInteger(r.end - 1) + " completely");
    }
  }
  return table;
}

SweepTable MergeSweepParts(const std::vector<SweepTable>& parts,
                           const std::vector<std::string>& names) {
  if (parts.empty())
    throw std::invalid_argument("sweep-merge: no parts given");
  SweepTable whole;
  whole.header = parts[0].header;
  whole.identity = parts[0].identity;
  const std::int64_t total = whole.header.grid.size();
  std::vector<int> owner(static_cast<std::size_t>(total), -1);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    if (parts[p].identity != whole.identity) {
      throw std::invalid_argument(names[p] + " is not a part of the same sweep as " + names[0] +
                                  " (their '# sweep' lines differ)");
    }
    for (const TableRow& row : parts[p].rows) {
      int& o = owner[static_cast<std::size_t>(row.index)];
      if (o >= 0) {
        const auto& a = parts[static_cast<std::size_t>(o)];
        std::string what = "row " + FormatInteger(row.index);
        if (a.shard && parts[p].shard && a.shard->k == parts[p].shard->k &&
            a.shard->n == parts[p].shard->n)
          what = "part " + ShardText(*a.shard);
        throw std::invalid_argument(what + " given twice: in " +
                                    names[static_cast<std::size_t>(o)] + " and " + names[p]);
      }
      o = static_cast<int>(p);
    }
  }
  const auto missing = std::find(owner.begin(), owner.end(), -1);
  if (missing != owner.end()) {
    const auto index = static_cast<std::int64_t>(missing - owner.begin());
    std::string message = "rows missing, the first is row " + FormatInteger(index);
    if (parts[0].shard) {
      const int n = parts[0].shard->n;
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
  for (const SweepTable& part : parts)
    whole.rows.insert(whole.rows.end(), part.rows.begin(), part.rows.end());
  std::sort(whole.rows.begin(), whole.rows.end(),
            [](const TableRow& a, const TableRow& b) { return a.index < b.index; });
  return whole;
}

std::string SweepCsvText(const SweepTable& table) {
  std::string text = table.identity;
  if (table.shard)
    text += std::string(kShardStart) + ShardText(*table.shard) + '\n';
  text += kColumns;
  for (const TableRow& row : table.rows)
    text += row.text;
  return text;
}

}  // namespace orvask
