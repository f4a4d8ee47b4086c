/*
 * Carries a call from Python into the CLI and its failures back out. Argument values become text,
 * the text becomes option words, and the CLI parser turns those into options, its complaints
 * surfacing as Python errors or warnings. The work itself then runs on a second thread while the
 * calling one polls for signals, and an exception from it is translated once the GIL is held
 * again.
 */
#include "python/arguments.hpp"

#include <chrono>
#include <future>
#include <stdexcept>

#include "flight/fp_fault.hpp"

namespace orvask::python {

std::string NumberText(const char* name, py::handle value) {
  if (py::isinstance<py::str>(value))
    return value.cast<std::string>();
  const py::object number = py::module_::import("numbers").attr("Number");
  // Python's bool counts as a Number, being a kind of int, so it has to be turned away by name.
  if (py::isinstance<py::bool_>(value) || !py::isinstance(value, number)) {
    throw py::type_error(std::string(name) + ": a number or its text, not " +
                         py::str(py::type::of(value).attr("__name__")).cast<std::string>());
  }
  return py::str(value).cast<std::string>();
}

std::string Word(const char* option, const std::string& text) {
  return std::string(option) + '=' + text;
}

std::string CorridorWord(py::handle corridor) {
  // A str is a sequence too, so "ab" would pass the length test if it were not excluded first.
  if (py::isinstance<py::str>(corridor) || !py::isinstance<py::sequence>(corridor) ||
      py::len(corridor) != 2)
    throw py::value_error("corridor: (LOW, HIGH) in km, LOW below HIGH");
  const py::sequence ends = py::reinterpret_borrow<py::sequence>(corridor);
  return Word("--corridor",
              NumberText("corridor", ends[0]) + ':' + NumberText("corridor", ends[1]));
}

void CheckNoBurns(py::handle burns) {
  if (!burns.is_none() && py::len(burns) != 0)
    throw py::value_error(
        "burns: this version of orvask has no burns besides the braking; leave burns empty");
}

cli::Options ParseWords(const std::vector<std::string>& words) {
  cli::Options o;
  try {
    o = cli::ParseOptions(words);
  } catch (const cli::UsageError& e) {
    throw py::value_error(e.what());
  }
  for (const std::string& note : o.notes) {
    if (PyErr_WarnEx(PyExc_UserWarning, note.c_str(), 2) != 0)
      throw py::error_already_set();  // warnings turned into errors
  }
  return o;
}

void RunReleased(const std::function<void()>& work, std::atomic<bool>* cancel) {
  bool interrupted = false;
  // Declared outside the block so that get() below runs with the GIL held again, as RaiseAsPython
  // needs.
  std::future<void> done;
  {
    const py::gil_scoped_release release;
    done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
      // With the exception already set, signals are no longer checked; the loop just waits for the
      // work to end.
      if (interrupted)
        continue;
      const py::gil_scoped_acquire acquire;
      if (PyErr_CheckSignals() != 0) {
        interrupted = true;  // the exception stays set until the work has ended
        if (cancel != nullptr)
          *cancel = true;
      }
    }
  }
  if (interrupted)
    throw py::error_already_set();
  try {
    done.get();
  } catch (...) {
    RaiseAsPython(std::current_exception());
  }
}

// `error` must not be null. A type with no handler here leaves as it is, for pybind11 to
// translate.
void RaiseAsPython(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const FloatingPointError& e) {
    PyErr_SetString(PyExc_FloatingPointError, e.what());
    throw py::error_already_set();
  } catch (const RunFault& e) {
    PyErr_SetString(PyExc_FloatingPointError, e.what());
    throw py::error_already_set();
  } catch (const cli::UsageError& e) {
    throw py::value_error(e.what());
  } catch (const std::invalid_argument& e) {
    throw py::value_error(e.what());
  }
}

}  // namespace orvask::python
