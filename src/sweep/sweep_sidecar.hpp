#pragma once

#include <cstdint>
#include <optional>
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
// The same for a CSV text of `rows` rows with the SHA-256 `sha256` (hexadecimal), written
// without being held (the rows of `table` are not looked at).
std::string SweepSidecarText(const SweepTable& table, std::string_view csvName, std::int64_t rows,
                             std::string_view sha256);

// A table's description as read, before its CSV: the table without rows (grid, fixed options,
// program, part, refinement, complete or not) and what the description says of the CSV.
struct SweepDescription {
  SweepTable table;
  std::string rows;                // orvask:rows as written
  std::string sha256;              // orvask:sha256
  std::optional<std::string> url;  // the CSV's file name, when the URL is one the writer makes
};

// Reads a description as SweepSidecarText writes it. Throws std::invalid_argument naming
// `sidecarName`.
SweepDescription ReadSweepDescription(std::string_view sidecar, const std::string& sidecarName);

// The checks of a description against its CSV once the CSV's `rows` rows are read (by
// ReadSweepRows or SweepRowReader) and their checksum is known: the row count and checksum it
// names, and its text the one SweepSidecarText writes. Throws std::invalid_argument.
void CheckDescribedTable(const SweepDescription& d, std::int64_t rows, std::string_view sha256,
                         std::string_view sidecar, const std::string& csvName,
                         const std::string& sidecarName);

// The table of a CSV text and its description: the description exactly as SweepSidecarText
// writes it, the rows as ReadSweepRows reads them, their count and the CSV's checksum those it
// names. Throws std::invalid_argument naming the file (and line) concerned.
SweepTable ReadSweepTable(std::string_view csv, std::string_view sidecar,
                          const std::string& csvName, const std::string& sidecarName);

// The datatype the description gives the column `name` (integer, decimal, double or string);
// empty for a name that is no column of the table.
std::string_view SweepColumnDatatype(std::string_view name);

}  // namespace orvask
