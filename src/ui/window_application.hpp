#pragma once

#include <QApplication>
#include <memory>

// The QApplication of a window program. Without a display Qt would print several lines and
// abort; instead the program says so in one line on stderr and ends with status 2.

namespace orvask {

std::unique_ptr<QApplication> MakeWindowApplication(int& argc, char** argv);

// Whether `option` is one of the program's arguments (--help and --version are answered before
// any display is needed).
bool HasOption(int argc, char* argv[], const char* option);

}  // namespace orvask
