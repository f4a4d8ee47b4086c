#pragma once

#include <QScrollArea>
#include <QSize>
#include <memory>

// The main window on a screen that may be smaller than it.

namespace orvask {

// Shows `form` as it is when `room` (the screen's free size) holds it; else inside a scroll area
// of at most that size, which takes the form's title and icon and closes with it. The form stays
// the caller's: take it back out of the area (takeWidget) before the area goes.
std::unique_ptr<QScrollArea> ShowFitted(QWidget& form, QSize room);

}  // namespace orvask
