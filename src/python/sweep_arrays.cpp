/*
 * Runs a sweep over a grid of speeds and angles and turns its table into a dict of 2-D arrays. The
 * options are parsed as CLI words, the grid's points are queued in index order and run with the
 * GIL released, and the resulting rows become table lines. Those lines are split into fields, and
 * the column's data type decides which kind of array the fields are read into. Row order carries
 * the grid position right through, so no step between may reorder or drop rows.
 */
#include "python/sweep_arrays.hpp"

#include <pybind11/numpy.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "cli/sweep_command.hpp"
#include "python/arguments.hpp"
#include "sweep/sweep_sidecar.hpp"

namespace orvask::python {
namespace {

// The views point into the caller's text, which must outlive them. The line "1,,3" gives "1", ""
// and "3"; an empty line gives one empty field.
std::vector<std::string_view> Fields(std::string_view line) {
  if (!line.empty() && line.back() == '\n')
    line.remove_suffix(1);
  std::vector<std::string_view> fields;
  for (std::size_t comma; (comma = line.find(',')) != std::string_view::npos;) {
    fields.push_back(line.substr(0, comma));
    line.remove_prefix(comma + 1);
  }
  fields.push_back(line);
  return fields;
}

// An empty field becomes NaN, so T has to be a floating-point type. from_chars reads '.' as the
// decimal point whatever the locale.
template <typename T>
T Number(std::string_view field) {
  T value{};
  if (field.empty())
    return std::numeric_limits<T>::quiet_NaN();
  std::from_chars(field.data(), field.data() + field.size(), value);
  return value;
}

// FROM:TO:STEP as a text, or (FROM, TO, STEP) of numbers.
std::string AxisText(const char* name, py::handle axis) {
  if (py::isinstance<py::str>(axis))
    return axis.cast<std::string>();
  if (!py::isinstance<py::sequence>(axis) || py::len(axis) != 3)
    throw py::value_error(std::string(name) + ": (FROM, TO, STEP) or \"FROM:TO:STEP\"");
  const py::sequence v = py::reinterpret_borrow<py::sequence>(axis);
  // (2.7, 3.3, 0.1) becomes "2.7:3.3:0.1".
  return NumberText(name, v[0]) + ':' + NumberText(name, v[1]) + ':' + NumberText(name, v[2]);
}

py::array Axis(const GridAxis& axis) {
  py::array_t<double> values(axis.count);
  auto out = values.mutable_unchecked<1>();
  for (std::int64_t i = 0; i < axis.count; ++i)
    out(i) = static_cast<double>(axis.Value(i));
  return values;
}

}  // namespace

py::dict SweepColumns(const SweepTable& table) {
  const SweepGrid& grid = table.header.grid;
  // Kept in a local because `names` holds views into it; `cells` likewise holds views into the
  // rows' text.
  const std::string header = SweepCsvHeader();
  const std::vector<std::string_view> names = Fields(header);
  const py::ssize_t n = static_cast<py::ssize_t>(table.rows.size());
  const py::object numpy = py::module_::import("numpy");
  std::vector<std::vector<std::string_view>> cells;
  cells.reserve(table.rows.size());
  for (const TableRow& row : table.rows)
    cells.push_back(Fields(row.text));
  py::dict columns;
  for (std::size_t c = 0; c < names.size(); ++c) {
    const std::string_view type = SweepColumnDatatype(names[c]);
    py::array column;
    if (names[c] == "outcome") {
      // The code comes from the row itself, not from its text, and is the index into
      // orvask.OUTCOMES.
      py::array_t<std::int8_t> codes(n);
      auto out = codes.mutable_unchecked<1>();
      for (py::ssize_t i = 0; i < n; ++i)
        out(i) = static_cast<std::int8_t>(table.rows[static_cast<std::size_t>(i)].outcome);
      column = codes;
    } else if (type == "integer") {
      py::array_t<std::int64_t> values(n);
      auto out = values.mutable_unchecked<1>();
      for (py::ssize_t i = 0; i < n; ++i) {
        const std::string_view f = cells[static_cast<std::size_t>(i)][c];
        std::from_chars(f.data(), f.data() + f.size(), out(i));
      }
      column = values;
    } else if (type == "decimal" || type == "double") {
      py::array_t<double> values(n);
      auto out = values.mutable_unchecked<1>();
      for (py::ssize_t i = 0; i < n; ++i)
        out(i) = Number<double>(cells[static_cast<std::size_t>(i)][c]);
      column = values;
    } else {
      py::list texts;
      for (const std::vector<std::string_view>& row : cells)
        texts.append(py::str(std::string(row[c])));
      // NumPy sizes the str type to the longest text of the column.
      column = numpy.attr("array")(texts, py::arg("dtype") = "str");
    }
    // The angle runs fastest: with 4 angles, row 6 lands at [1, 2]. The row count must be speeds
    // times angles, or reshape raises ValueError.
    columns[py::str(std::string(names[c]))] =
        column.attr("reshape")(grid.speed.count, grid.angle.count);
  }
  columns["speeds"] = Axis(grid.speed);
  columns["angles"] = Axis(grid.angle);
  return columns;
}

py::dict Sweep(const py::object& speeds, const py::object& angles, const py::object& days,
               const py::object& brake, const py::object& brakeHours, const std::string& model,
               const py::object& corridor, int jobs) {
  std::vector<std::string> words{"sweep",
                                 Word("--speed", AxisText("speeds", speeds)),
                                 Word("--angle", AxisText("angles", angles)),
                                 Word("--days", NumberText("days", days)),
                                 Word("--brake", NumberText("brake", brake)),
                                 Word("--brake-hours", NumberText("brake_hours", brakeHours)),
                                 Word("--model", model),
                                 CorridorWord(corridor),
                                 "--csv=-"};
  // 0 leaves the word out, so the CLI's own default holds.
  if (jobs != 0)
    words.push_back(Word("--jobs", std::to_string(jobs)));
  const cli::Options o = ParseWords(words);
  cli::SweepPlan plan = cli::PlanSweep(o);
  for (std::int64_t i = 0; i < o.grid.size(); ++i)
    plan.job.points.push_back(o.grid.Point(i));
  // RunReleased sets this on Ctrl-C and RunSweep is given the same flag; the exception is then
  // raised before the table is built.
  std::atomic<bool> cancel{false};
  std::vector<SweepRow> rows;
  RunReleased([&] { rows = RunSweep(plan.job, {}, &cancel, FilledMemo()); }, &cancel);
  plan.table.rows = MakeSweepTable(plan.table.header, std::nullopt, rows).rows;
  return SweepColumns(plan.table);
}

}  // namespace orvask::python
