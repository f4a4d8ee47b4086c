#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvask {

// One logged step: its index, ratio q, the step size it was taken with and its start time.
struct StepLine {
  std::int32_t index = 0;
  long double q = 0;
  std::int32_t dt = 0;
  std::int32_t t = 0;
};

inline constexpr std::string_view kLogHeader1 = "q : Schrittweitensteuerung";
inline constexpr std::string_view kLogHeader2 = "   i         q          dt     t(h)   t(d)";

// The steps whose ratio q exceeded the threshold during the last run.
struct StepControlLog {
  std::vector<StepLine> lines;
};

// "index   q   dt   t(h)   t(d)" with 3, 0, 1 and 2 decimals.
std::string FormatStepLine(const StepLine& line, std::string_view separator);
// The two header lines followed by one text per logged step, as the log window shows them.
std::vector<std::string> LogTexts(const StepControlLog& log, std::string_view separator);

}  // namespace orvask
