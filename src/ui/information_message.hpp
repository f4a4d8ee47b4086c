#pragma once

#include <QPoint>
#include <QString>

#include "ui/dialogs.hpp"

namespace orvask {

// Screen position of the information message's top-left corner.
inline constexpr QPoint kInformationTopLeft{1000, 500};

// Program name, version, author and terms of use: ten lines, each separated from the next by a
// single '\r', none at the end.
QString InformationMessageText();

// The message shown when the window is first activated.
void ShowInformationMessage(Dialogs& dialogs);

}  // namespace orvask
