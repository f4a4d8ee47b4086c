#pragma once

#include <pybind11/pybind11.h>

#include "sweep/sweep_table.hpp"

// orvask.sweep: the table of `orvask-cli sweep --csv` as a dict of 2-D NumPy arrays.

namespace orvask::python {

namespace py = pybind11;

// The columns of a table of the whole grid, each as a (speeds, angles) array: integers as
// int64, decimals as float64 (NaN where the field is empty), the outcome as the int8 code of
// its class (OutcomeClass), the other texts as str arrays; the read values of the CSV text, so
// that they are those a reader of `sweep --csv` gets. Also the axes, "speeds" and "angles".
py::dict SweepColumns(const SweepTable& table);

// The sweep of the options on all cores (or `jobs` threads), as `orvask-cli sweep --csv` runs
// it; Ctrl-C stops starting runs and raises KeyboardInterrupt.
py::dict Sweep(const py::object& speeds, const py::object& angles, const py::object& days,
               const py::object& brake, const py::object& brakeHours, const std::string& model,
               const py::object& corridor, int jobs);

}  // namespace orvask::python
