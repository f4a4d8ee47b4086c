/*
 * Flies one flight and hands it to Python as NumPy columns and a summary dict. Arguments are
 * checked and parsed first, then the run fills plain C++ rows and statistics with the GIL
 * released. After it has ended, with the GIL held again, the rows are copied column by column and
 * the figures pass through JSON text into a dict. The simulation, the statistics and the start
 * texts are shared by both halves, so the figures have to come after the run.
 */
#include "python/flight_arrays.hpp"

#include <pybind11/numpy.h>

#include <memory>
#include <vector>

#include "cli/export_command.hpp"
#include "cli/flight_summary.hpp"
#include "cli/key_value_json.hpp"
#include "python/arguments.hpp"

namespace orvask::python {
namespace {

// One column of the rows in T, filled in place.
template <typename T, typename Get>
py::array Column(const std::vector<StateRow>& rows, Get get) {
  // No rows give an array of length 0. The unchecked access below relies on the array having
  // exactly rows.size() entries.
  py::array_t<T> column(static_cast<py::ssize_t>(rows.size()));
  auto out = column.template mutable_unchecked<1>();
  for (std::size_t i = 0; i < rows.size(); ++i)
    out(static_cast<py::ssize_t>(i)) = static_cast<T>(get(rows[i]));
  return column;
}

// T sets the precision of these nine columns; step and jacobi keep types of their own in Fly.
template <typename T>
void FillStates(Flight& f, const std::vector<StateRow>& rows) {
  f.t = Column<T>(rows, [](const StateRow& r) { return r.t; });
  f.x = Column<T>(rows, [](const StateRow& r) { return r.probe.X; });
  f.y = Column<T>(rows, [](const StateRow& r) { return r.probe.Y; });
  f.vx = Column<T>(rows, [](const StateRow& r) { return r.probe.VX; });
  f.vy = Column<T>(rows, [](const StateRow& r) { return r.probe.VY; });
  f.moon_x = Column<T>(rows, [](const StateRow& r) { return r.bodies.xM; });
  f.moon_y = Column<T>(rows, [](const StateRow& r) { return r.bodies.yM; });
  f.earth_x = Column<T>(rows, [](const StateRow& r) { return r.bodies.xE; });
  f.earth_y = Column<T>(rows, [](const StateRow& r) { return r.bodies.yE; });
}

// Whether `dtype` names long double (true) or double (false); ValueError for another.
bool WantsLongDouble(py::handle dtype) {
  // Takes what numpy.dtype() takes, so the text "float64" does as well as numpy.float64.
  const py::dtype wanted = py::dtype::from_args(py::reinterpret_borrow<py::object>(dtype));
  if (wanted.is(py::dtype::of<long double>()) || wanted.equal(py::dtype::of<long double>()))
    return true;
  if (wanted.equal(py::dtype::of<double>()))
    return false;
  throw py::value_error("dtype: numpy.float64 or numpy.longdouble, not " +
                        py::repr(wanted).cast<std::string>());
}

}  // namespace

Flight Fly(const py::object& speed, const py::object& angle, const py::object& days,
           const py::object& brake, const py::object& brakeHours, const std::string& model,
           const py::object& burns, const py::object& corridor, int every,
           const py::object& dtype) {
  // Burns and dtype are judged before the run, so a bad one costs no flight.
  CheckNoBurns(burns);
  const bool extended = WantsLongDouble(dtype);
  cli::Options o = ParseWords({"summary", Word("--speed", NumberText("speed", speed)),
                               Word("--angle", NumberText("angle", angle)),
                               Word("--days", NumberText("days", days)),
                               Word("--brake", NumberText("brake", brake)),
                               Word("--brake-hours", NumberText("brake_hours", brakeHours)),
                               Word("--model", model), CorridorWord(corridor)});
  // export's --every, with its check and message.
  o.every = ParseWords({"export", "--csv=-", Word("--every", std::to_string(every))}).every;

  const auto sim = std::make_unique<Simulation>();
  ParameterTexts texts = o.texts;
  cli::FlightStatistics stats;
  std::vector<StateRow> rows;
  // The captures by reference hold because RunReleased does not return before the work has ended;
  // the work must not touch Python objects, as the GIL is released.
  RunReleased([&] {
    try {
      rows = cli::ExportedStates(o, *sim, texts, &stats);
    } catch (const FloatingPointError& e) {
      // export writes nothing then; the step says where, as the summary does.
      throw RunFault(std::string(e.what()) + " (step " + std::to_string(sim->counters.steps) + ")");
    }
  });

  Flight f;
  f.step = Column<std::int32_t>(rows, [](const StateRow& r) { return r.step; });
  if (extended)
    FillStates<long double>(f, rows);
  else
    FillStates<double>(f, rows);
  f.jacobi = Column<double>(rows, [](const StateRow& r) { return r.jacobi; });
  const std::string figures = cli::FiguresText(*sim, stats, texts, o.model, o.corridor, false);
  // json.loads makes numbers of JSON numbers and None of null.
  f.summary =
      py::module_::import("json").attr("loads")(cli::KeyValueJson(figures, cli::kSummaryJsonKeys));
  return f;
}

}  // namespace orvask::python
