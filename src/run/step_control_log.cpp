/*
 * Turns logged steps into display lines, the two fixed headers first and then the steps in log
 * order.
 */
#include "run/step_control_log.hpp"

#include "run/number_text.hpp"

namespace orvask {

std::string FormatStepLine(const StepLine& line, std::string_view separator) {
  constexpr std::string_view gap = "   ";
  // Converted first so that the divisions below keep their fractions: t = 5400 gives 1.5 h and
  // 0.06 d.
  const auto t = static_cast<long double>(line.t);
  std::string s = FormatInteger(line.index);
  s += gap;
  s += FormatFixed(line.q, 3, separator);
  s += gap;
  s += FormatFixed(line.dt, 0, separator);
  s += gap;
  s += FormatFixed(t / 3600, 1, separator);
  s += gap;
  s += FormatFixed(t / 86400, 2, separator);
  return s;
}

std::vector<std::string> LogTexts(const StepControlLog& log, std::string_view separator) {
  std::vector<std::string> texts{std::string(kLogHeader1), std::string(kLogHeader2)};
  for (const auto& line : log.lines)
    texts.push_back(FormatStepLine(line, separator));
  return texts;
}

}  // namespace orvask
