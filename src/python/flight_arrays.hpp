#pragma once

#include <pybind11/pybind11.h>

// orvask.fly: the flight of the CLI's export and summary as NumPy arrays and a dict.

namespace orvask::python {

namespace py = pybind11;

// The states of one flight, a column each, and its summary.
struct Flight {
  py::object step, t, x, y, vx, vy, moon_x, moon_y, earth_x, earth_y, jacobi;
  py::object summary;  // dict: the summary's figures (numbers, None for none)
};

// The flight of the options, as `orvask-cli export` and `summary` run it: the states of every
// `every`-th step's start and the final state, in `dtype` (numpy.float64 or numpy.longdouble);
// the Jacobi integral in float64, as it is computed.
Flight Fly(const py::object& speed, const py::object& angle, const py::object& days,
           const py::object& brake, const py::object& brakeHours, const std::string& model,
           const py::object& burns, const py::object& corridor, int every, const py::object& dtype);

}  // namespace orvask::python
