#pragma once

#include <string>
#include <string_view>

#include "sweep/sweep_table.hpp"

// The description beside a sweep table's CSV file (FILE.csv.json), in the style of CSV on the
// Web: the columns with their types, units and meaning, the sweep's identity (grid, fixed
// options, runs, program), the part, whether the table is complete, its row count and the
// SHA-256 of the CSV.

namespace orvask {

// The description of `table` written as the CSV text `csv` into a file named `csvName`.
std::string SweepSidecarText(const SweepTable& table, std::string_view csvName,
                             std::string_view csv);

// The table of a CSV text and its description: the description exactly as SweepSidecarText
// writes it, the rows as ReadSweepRows reads them, their count and the CSV's checksum those it
// names. Throws std::invalid_argument naming the file (and line) concerned.
SweepTable ReadSweepTable(std::string_view csv, std::string_view sidecar,
                          const std::string& csvName, const std::string& sidecarName);

// The datatype the description gives the column `name` (integer, decimal, double or string);
// empty for a name that is no column of the table.
std::string_view SweepColumnDatatype(std::string_view name);

}  // namespace orvask
