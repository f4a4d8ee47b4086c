// The Python module orvask: the flights, sweeps and targeter of orvask-cli as NumPy arrays and
// dicts, through the CLI's own options and run path.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "analysis/jacobi.hpp"
#include "analysis/lagrange_points.hpp"
#include "cli/find_command.hpp"
#include "cli/key_value_json.hpp"
#include "flight/earth_moon.hpp"
#include "python/arguments.hpp"
#include "python/flight_arrays.hpp"
#include "python/sweep_arrays.hpp"

namespace py = pybind11;

namespace orvask::python {
namespace {

// Made on the first call and kept for the process, so that Jacobi over a large array does not work
// them out per element.
const PhysicalConstants& Constants() {
  static const PhysicalConstants constants = InitConstants();
  return constants;
}

// Turns the arguments into words of find-free-return, runs the search with the GIL released and
// returns its figures as a dict. `notFound` is the Python exception class raised when the search
// ends without a result.
py::object FindFreeReturn(const py::object& speed, const py::object& angle, const py::object& days,
                          const py::object& brake, const py::object& brakeHours,
                          const std::string& model, const py::object& periluneAlt,
                          const py::object& perigeeAlt, const py::object& corridor, int jobs,
                          const py::object& notFound) {
  std::vector<std::string> words{"find-free-return",
                                 Word("--brake", NumberText("brake", brake)),
                                 Word("--brake-hours", NumberText("brake_hours", brakeHours)),
                                 Word("--model", model),
                                 Word("--perilune-alt", NumberText("perilune_alt", periluneAlt)),
                                 Word("--perigee-alt", NumberText("perigee_alt", perigeeAlt)),
                                 CorridorWord(corridor)};
  // None leaves the word out, so that the search picks its own start; a number sent in its place
  // would count as the caller's choice.
  if (!speed.is_none())
    words.push_back(Word("--speed", NumberText("speed", speed)));
  if (!angle.is_none())
    words.push_back(Word("--angle", NumberText("angle", angle)));
  if (!days.is_none())
    words.push_back(Word("--days", NumberText("days", days)));
  // 0 means no --jobs at all; any other value, a negative one included, goes to the CLI's parser
  // to be judged.
  if (jobs != 0)
    words.push_back(Word("--jobs", std::to_string(jobs)));
  const cli::Options o = ParseWords(words);
  cli::FindResult found;
  // No cancel flag is passed, so Ctrl-C takes effect when the search has ended. The lambda touches
  // C++ objects alone, as the GIL is released.
  RunReleased([&] { found = cli::FindFreeReturnCommand(o); });
  // A search without a result is a normal return with a message, not a C++ exception, so
  // RunReleased has nothing to translate.
  if (!found.found) {
    PyErr_SetString(notFound.ptr(), found.message.c_str());
    throw py::error_already_set();
  }
  return py::module_::import("json").attr("loads")(
      cli::KeyValueJson(found.out, cli::kSummaryJsonKeys));
}

double Jacobi(double x, double y, double vx, double vy, double t) {
  // The integral depends on where the Moon and the Earth are, so `t` must be the time of this very
  // state.
  const EarthMoonState bodies = EarthMoonPosition(Constants(), static_cast<long double>(t));
  return JacobiIntegral(Constants(), bodies, x, y, vx, vy);
}

py::dict LagrangePointsDict() {
  py::dict points;
  // The order in the array makes the names: index 0 becomes "L1", index 4 "L5".
  const std::array<PlanePoint, 5> l = LagrangePoints(Constants());
  for (std::size_t i = 0; i < l.size(); ++i)
    points[py::str("L" + std::to_string(i + 1))] = py::make_tuple(l[i].x, l[i].y);
  return points;
}

// Shown by Python's help(). The column names here have to match the def_readonly names in the
// module body.
constexpr const char* kFlightDoc = R"(The states of one flight and its summary.

Columns (NumPy arrays, one entry per kept step start and the final state):
  step                   the step's index (int32)
  t                      s since injection
  x, y                   km, the probe, barycentric inertial frame
  vx, vy                 km/s
  moon_x, moon_y         km, the Moon at the same time
  earth_x, earth_y       km, the Earth
  jacobi                 km²/s², the Jacobi integral (float64)
summary: the figures of `orvask-cli summary` as a dict, numbers as numbers, None where
a figure does not exist, speed_text, angle_text and days_text the exact start values.)";

// Written by hand beside the code: parameter names and ranges do not follow when the signature or
// the CLI's limits change.
constexpr const char* kFlyDoc = R"(Runs one flight as `orvask-cli export` and `summary` do.

speed     start speed increase, km/s (2.7 to 3.3; the window's rule replaces others)
angle     start angle on the parking orbit, degrees (0 to 360)
days      flight duration (0 to 15)
brake     braking factor (0 to 1), applied at brake_hours after injection
model     "designed" (the window's step) or "converged"
burns     reserved: only () for now
corridor  (LOW, HIGH), the entry corridor in km of perigee altitude, for the outcome
every     keep every every-th step's start state (and always the final one)
dtype     numpy.float64, or numpy.longdouble for the 80-bit values the run computed

Start values may be numbers or texts; a text keeps every digit ("3.10378766066476961642").
A value the window's rules replace gives a UserWarning saying so; a value that is no number
raises ValueError with the CLI's message; a floating-point fault of the run raises
FloatingPointError. Returns a Flight.)";

// Describes what SweepColumns builds; the array types and the two axis names have to change
// together with that function.
constexpr const char* kSweepDoc =
    R"(Runs a sweep over start speed and angle as `orvask-cli sweep --csv` does.

speeds, angles   "FROM:TO:STEP" or (FROM, TO, STEP), both ends included
days, brake, brake_hours, model, corridor   as for fly, the same for every run
jobs             worker threads; 0 for every core this process may use

The flights run on all cores with the GIL released; Ctrl-C stops starting runs and raises
KeyboardInterrupt. Returns a dict of 2-D arrays, shape (len(speeds), len(angles)), one per
column of the sweep's CSV table with the values a reader of that table gets: integers as
int64, figures as float64 (NaN where there is none), outcome as int8 codes naming
orvask.OUTCOMES[code], the other texts as str arrays; and the axes "speeds" and "angles".)";

constexpr const char* kFindDoc =
    R"(Aims speed and angle at a free return, as `orvask-cli find-free-return` does.

From speed and angle (None: the model's own guess; where that fails, from the best flights of
a coarse sweep round it) a globalised Newton method aims the flight at the perilune altitude
perilune_alt and the perigee altitude perigee_alt (km), both met to 1 m. days=None takes the
search's duration. Returns the dict of the command's figures: speed and angle (and
speed_text, angle_text, their exact digits), the figures reached, then window_speed and
window_angle with that flight's figures. Raises orvask.NoResult when it does not converge.)";

constexpr const char* kJacobiDoc =
    R"(The Jacobi integral in km²/s² of a probe at (x, y) km with velocity (vx, vy) km/s,
barycentric inertial, at t seconds after injection (the bodies' positions then). Takes
NumPy arrays as well.)";

constexpr const char* kLagrangeDoc =
    R"(The five equilibrium points L1 to L5 as {"L1": (x, y), ...}, km in the frame turning
with the Moon (x towards the Moon, origin the barycentre).)";

}  // namespace
}  // namespace orvask::python

PYBIND11_MODULE(orvask, m) {
  using namespace orvask::python;
  using namespace pybind11::literals;
  m.doc() =
      "Orvask's planar Earth-Moon flights from Python: the same runs as orvask-cli, as NumPy "
      "arrays.";
  m.attr("__version__") = ORVASK_VERSION;

  // Indexed by the enum's value, so OUTCOMES[code] names the int8 codes of a sweep; this needs the
  // enumerators to run from 0 without gaps.
  py::tuple outcomes(orvask::kOutcomeClasses);
  for (int c = 0; c < orvask::kOutcomeClasses; ++c)
    outcomes[static_cast<std::size_t>(c)] =
        py::str(std::string(orvask::OutcomeName(static_cast<orvask::OutcomeClass>(c))));
  m.attr("OUTCOMES") = outcomes;
  // py::exception makes the class and adds it to the module but maps no C++ type to it;
  // FindFreeReturn raises it by hand. As a RuntimeError it is also caught by handlers of that
  // type.
  const py::object noResult = py::exception<std::exception>(m, "NoResult", PyExc_RuntimeError);
  noResult.attr("__doc__") = "A search that found nothing: the message says why.";

  // No constructor is bound, so Python gets a Flight from fly alone. Read-only applies to the
  // attributes; the arrays they hold can still be written to.
  py::class_<Flight>(m, "Flight", kFlightDoc)
      .def_readonly("step", &Flight::step)
      .def_readonly("t", &Flight::t)
      .def_readonly("x", &Flight::x)
      .def_readonly("y", &Flight::y)
      .def_readonly("vx", &Flight::vx)
      .def_readonly("vy", &Flight::vy)
      .def_readonly("moon_x", &Flight::moon_x)
      .def_readonly("moon_y", &Flight::moon_y)
      .def_readonly("earth_x", &Flight::earth_x)
      .def_readonly("earth_y", &Flight::earth_y)
      .def_readonly("jacobi", &Flight::jacobi)
      .def_readonly("summary", &Flight::summary)
      .def("__repr__", [](const Flight& f) {
        // Needs the key "outcome" in the summary, or repr() raises KeyError.
        return "<orvask.Flight of " + std::to_string(py::len(f.t)) + " states, " +
               py::str(f.summary["outcome"]).cast<std::string>() + ">";
      });

  // Defaults are made once, at import, which is why importing orvask imports numpy as well. The
  // floats go through str(), so 3.088 reaches the parser as "3.088".
  m.def("fly", &Fly, kFlyDoc, "speed"_a = 3.088, "angle"_a = 226.0, "days"_a = 5.57,
        "brake"_a = 1.0, "brake_hours"_a = 66.0, "model"_a = "designed", "burns"_a = py::tuple(),
        "corridor"_a = py::make_tuple(10, 60), "every"_a = 1,
        "dtype"_a = py::module_::import("numpy").attr("float64"));
  // speeds and angles have no default and must be given. The defaults from days to corridor repeat
  // those of fly, so a change there has to be made here too.
  m.def("sweep", &Sweep, kSweepDoc, "speeds"_a, "angles"_a, "days"_a = 5.57, "brake"_a = 1.0,
        "brake_hours"_a = 66.0, "model"_a = "designed", "corridor"_a = py::make_tuple(10, 60),
        "jobs"_a = 0);
  // The lambda adds the exception class, which Python does not pass; captured by value, it keeps a
  // reference as long as the function lives.
  m.def(
      "find_free_return",
      [noResult](const py::object& speed, const py::object& angle, const py::object& days,
                 const py::object& brake, const py::object& brakeHours, const std::string& model,
                 const py::object& periluneAlt, const py::object& perigeeAlt,
                 const py::object& corridor, int jobs) {
        return FindFreeReturn(speed, angle, days, brake, brakeHours, model, periluneAlt, perigeeAlt,
                              corridor, jobs, noResult);
      },
      kFindDoc, "speed"_a = py::none(), "angle"_a = py::none(), "days"_a = py::none(),
      "brake"_a = 1.0, "brake_hours"_a = 66.0, "model"_a = "designed", "perilune_alt"_a = 150.0,
      "perigee_alt"_a = 40.0, "corridor"_a = py::make_tuple(10, 60), "jobs"_a = 0);
  // Broadcasts like a NumPy ufunc: arrays give an array, scalars a plain float, and one t serves a
  // whole array. Inputs are converted to float64 first.
  m.def("jacobi", py::vectorize(&Jacobi), kJacobiDoc, "x"_a, "y"_a, "vx"_a, "vy"_a, "t"_a = 0.0);
  m.def("lagrange_points", &LagrangePointsDict, kLagrangeDoc);
}
