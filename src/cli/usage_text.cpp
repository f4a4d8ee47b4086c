/*
 * Assembles the help texts as plain strings from the rows of Commands(), so a command or option
 * added there shows up here by itself. UsageText walks the whole table, CommandHelp takes one row;
 * both lay out options with OptionLines and descriptions with Indented and end in the same closing
 * text. The rows' notes go in unchanged, so they have to bring their own indentation and line
 * ends.
 */
#include "cli/usage_text.hpp"

namespace orvask::cli {
namespace {

constexpr std::size_t kHelpColumn = 22;  // where an option's help starts

// Aligned by hand to kHelpColumn; a change of that constant does not reach these lines.
constexpr std::string_view kCommonOptions =
    "  --help, -h          print the usage (of a command, after it) and exit\n"
    "  --version           print the version and exit\n"
    "  --                  the words after it are no options\n";

constexpr std::string_view kClosing =
    "Numbers take '.' or ',' as decimal separator; a value the window would clamp is said\n"
    "on standard error and used as the window uses it.\n"
    "Exit status: 0 done; 1 find-free-return or find-correction found no answer (the reason\n"
    "  on stderr);\n"
    "  2 bad input or an output that could not be written (standard output included);\n"
    "  3 the flight ended in a floating-point fault (summary, log and track print the steps\n"
    "  before it, summary with a fault= line; render writes the views as far as drawn,\n"
    "  animate nothing).\n";

// "  --name VALUE        help", further help lines indented to the help column.
std::string OptionLines(const OptionRow& o) {
  std::string head = "  " + std::string(o.name);
  if (!o.value.empty())
    head += " " + std::string(o.value);
  // At least two spaces part an option from its help: a head of 20 characters is padded to 22, one
  // of 21 already sends the help to the next line.
  head += head.size() + 1 < kHelpColumn ? std::string(kHelpColumn - head.size(), ' ')
                                        : "\n" + std::string(kHelpColumn, ' ');
  std::string text = head;
  for (const char c : HelpText(o)) {
    text += c;
    if (c == '\n')
      text += std::string(kHelpColumn, ' ');
  }
  return text + '\n';
}

std::string Indented(std::string_view text) {
  std::string out = "  ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // A newline that ends the text gets no indent after it, so no line of bare spaces arises.
    if (text[i] == '\n' && i + 1 < text.size())
      out += "  ";
  }
  return out + '\n';
}

}  // namespace

std::string UsageText() {
  std::string names;
  for (const CommandRow& c : Commands())
    names += (names.empty() ? "" : "|") + std::string(c.name);
  std::string text = "usage: orvask-cli " + names + " [options]\n" +
                     "       orvask-cli COMMAND --help   the options of one command\n" +
                     std::string(kCommonOptions);
  for (const CommandRow& c : Commands()) {
    text += "\n" + std::string(c.name);
    if (!c.operands.empty())
      text += " " + std::string(c.operands);
    // The description goes on after the colon, so the first line's indent is cut off; Indented
    // writes those two characters even for an empty text, which keeps substr in range.
    text += ": " + Indented(c.about).substr(2);
    for (const OptionRow& o : c.options)
      text += OptionLines(o);
    text += c.notes;
  }
  return text + "\n" + std::string(kClosing);
}

std::string CommandHelp(const CommandRow& c) {
  std::string text = "usage: orvask-cli " + std::string(c.name);
  if (!c.operands.empty())
    text += " " + std::string(c.operands);
  text += " [options]\n" + Indented(c.about);
  for (const OptionRow& o : c.options)
    text += OptionLines(o);
  text += kCommonOptions;
  return text + std::string(c.notes) + std::string(kClosing);
}

}  // namespace orvask::cli
