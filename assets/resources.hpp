#pragma once

#include <QString>

namespace orvask {

// Qt resource paths of the embedded assets (linked in with the orvask_assets library).
inline constexpr const char* kDiagramResource = ":/orvask/diagram.jpg";
inline constexpr const char* kIconResource = ":/orvask/orvask.png";
inline constexpr const char* kHelpTextResource = ":/orvask/help_text.txt";

// The help text (UTF-8) without its final line break; empty when the resource is missing.
QString LoadHelpText();

}  // namespace orvask
