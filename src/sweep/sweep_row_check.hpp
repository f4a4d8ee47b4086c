#pragma once

#include <string>
#include <string_view>
#include <vector>

// The checks a read row of a sweep table passes: every field in the form and range the program
// writes it, and an outcome that the row's figures give.

namespace orvask {

// An empty text when the fields (all 14 columns) are a row the program could have written with
// the return radius `returnEarthRadii`; else what is wrong with them.
std::string RowFault(const std::vector<std::string_view>& fields, long double returnEarthRadii);

}  // namespace orvask
