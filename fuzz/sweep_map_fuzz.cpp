// The sweep maps drawn from a table as read back (sweep_table_fuzz.hpp): every kind of map of a
// whole table is drawn, whatever figures its rows hold.

#include <QGuiApplication>
#include <cstdlib>

#include "sweep_table_fuzz.hpp"
#include "views/sweep_map.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);  // fonts for the texts on the map
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvask;
  const auto table = fuzz::ReadAndCheck(fuzz::SplitInput(data, size));
  if (!table || table->partial ||
      static_cast<std::int64_t>(table->rows.size()) != table->header.grid.size())
    return 0;
  for (const SweepMapKind kind :
       {SweepMapKind::Moon, SweepMapKind::Return, SweepMapKind::Final, SweepMapKind::Outcome})
    (void)DrawSweepMap(*table, kind);
  return 0;
}
