#pragma once

#include <QString>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "ui/dialogs.hpp"

namespace orvask {

// The title of message dialogs and error boxes, taken from the executable's path: the file name
// without its directory, cut before its first full stop, first letter in upper case and the
// rest in lower case ("/x/ORVASK.bin.exe" gives "Orvask").
QString ApplicationTitle(std::string_view executablePath);

// ApplicationTitle of the running program.
QString CurrentApplicationTitle();

// An error message as the error box shows it: a full stop is appended when the last character
// sorts after '.' (so "abc" gets one, "abc!" and "x)" do not).
std::string MessageWithFullStop(std::string_view message);

// Shows the exception's message (UTF-8) in the error box.
void ShowErrorBox(Dialogs& dialogs, const std::exception& error);

// Runs an event handler's body; an exception leaves the body at once and is shown in the error
// box, and the program carries on with whatever state the body had reached.
template <typename Body>
void RunHandler(Dialogs& dialogs, Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const std::exception& error) {
    ShowErrorBox(dialogs, error);
  }
}

}  // namespace orvask
