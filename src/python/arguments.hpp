#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"

// Python arguments as orvask-cli's words, read by the CLI's own parser, so that the module takes
// the values the CLI takes, clamps them as it does and refuses what it refuses, with its
// messages.

namespace orvask::python {

namespace py = pybind11;

// The text of a start value: a str as it is (exact digits), any other number as str() writes
// it (the shortest digits of a float; a numpy.longdouble's own). Raises TypeError for anything
// else, a bool included.
std::string NumberText(const char* name, py::handle value);

// "--OPTION=TEXT": the value after '=', so that no text of a value is taken for an option.
std::string Word(const char* option, const std::string& text);

// corridor=(LOW, HIGH) as --corridor=LOW:HIGH.
std::string CorridorWord(py::handle corridor);

// burns=: a place for the burns of a later version; this one takes only none (raises
// ValueError for a non-empty sequence).
void CheckNoBurns(py::handle burns);

// The options of the words, as ParseOptions reads them: a UsageError becomes ValueError with
// its message; each clamping note is issued as a UserWarning.
cli::Options ParseWords(const std::vector<std::string>& words);

// Runs `work` with the GIL released on a thread of its own and waits for it, looking for
// signals (Ctrl-C) every 100 ms: a KeyboardInterrupt sets `cancel`, waits for `work` to end
// and is raised then. Exceptions of `work` are rethrown here.
void RunReleased(const std::function<void()>& work, std::atomic<bool>* cancel = nullptr);

// A floating-point fault that ended a run, its message saying where.
struct RunFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Raises the Python exception for a C++ one of the core (with the GIL held): std::invalid_argument
// and cli::UsageError ValueError, a floating-point fault of a run (or RunFault)
// FloatingPointError with the CLI's message, anything else RuntimeError.
[[noreturn]] void RaiseAsPython(std::exception_ptr error);

}  // namespace orvask::python
