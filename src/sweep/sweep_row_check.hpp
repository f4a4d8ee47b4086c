#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sweep/sweep_outcome.hpp"

// The checks a read row of a sweep table passes: every field in the form and range the program
// writes it, and an outcome that the row's figures give.

namespace orvask {

// An empty text when the fields (one per column of kSweepColumns) are a row the program could
// have written with the entry corridor `corridor`; else what is wrong with them.
std::string RowFault(const std::vector<std::string_view>& fields, const Corridor& corridor);

}  // namespace orvask
