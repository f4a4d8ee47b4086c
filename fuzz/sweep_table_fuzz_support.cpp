/*
 * Splits a fuzz input into a description and CSV text, reads them as a sweep table and aborts when
 * an accepted table does not survive being written and read again. ReadAndCheck tries the full
 * reading first and falls back to the rows alone against FixedGrid; CheckRoundTrip judges
 * whichever table comes out.
 */
#include <cstdlib>
#include <stdexcept>

#include "run/start_parameters.hpp"
#include "sweep/sweep_sidecar.hpp"
#include "sweep_table_fuzz.hpp"

namespace orvask::fuzz {

TableInput SplitInput(const std::uint8_t* data, std::size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = all.find('\0');
  // Without a NUL the whole input is the description and the CSV is empty; only the first NUL
  // splits, later ones stay in the CSV text.
  if (nul == std::string::npos)
    return {all, {}};
  return {all.substr(0, nul), all.substr(nul + 1)};
}

namespace {

void Require(bool condition) {
  if (!condition)
    std::abort();
}

// A table read back is written as it was read, and its own description reads it again.
void CheckRoundTrip(const SweepTable& table, const std::string& csv) {
  Require(SweepCsvText(table) == csv);
  const std::string sidecar = SweepSidecarText(table, "t.csv", csv);
  const SweepTable again = ReadSweepTable(csv, sidecar, "t.csv", "t.csv.json");
  Require(again.rows.size() == table.rows.size());
  Require(IdentityText(again) == IdentityText(table));
  if (!table.partial)
    Require(SweepCsvText(MergeSweepParts({table}, {"t.csv"})) == csv);
}

SweepTable FixedGrid() {
  SweepSettings settings;
  SweepTable t = MakeSweepTable({{ParseGridAxis("--speed", "3.0:3.1:0.05", 2.7L, 3.3L),
                                  ParseGridAxis("--angle", "220:221:1", 0, 360)},
                                 FixedOptionsText(settings)},
                                std::nullopt, {});
  t.program = "orvask-cli 1.0";
  return t;
}

}  // namespace

std::optional<SweepTable> ReadAndCheck(const TableInput& input) {
  try {
    const SweepTable read = ReadSweepTable(input.csv, input.sidecar, "t.csv", "t.csv.json");
    CheckRoundTrip(read, input.csv);
    return read;
  } catch (const std::invalid_argument&) {
  }
  // The rows alone, past the description and its checksum, as a whole table or a partial one.
  for (const bool partial : {false, true}) {
    // A fresh table for each attempt, so that nothing a failed reading left behind reaches the
    // next one.
    SweepTable table = FixedGrid();
    table.partial = partial;
    try {
      ReadSweepRows(input.csv, table, "t.csv");
    } catch (const std::invalid_argument&) {
      continue;
    }
    // Outside the try: an exception from here leaves the target, which the fuzzer reports.
    CheckRoundTrip(table, input.csv);
    return table;
  }
  return std::nullopt;
}

}  // namespace orvask::fuzz
