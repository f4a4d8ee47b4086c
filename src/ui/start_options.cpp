/*
 * Turns the window's command line into a WindowOptions and puts that into the form. Parsing
 * touches no widget and reports each bad argument it finds as a WindowUsageError, so it can finish
 * before the form exists. Numbers are checked here but kept as typed; only applying them gives
 * them the window's decimal separator.
 */
#include "ui/start_options.hpp"

#include <QLineEdit>
#include <string_view>

#include "run/number_text.hpp"
#include "ui/Unit1.hpp"

namespace orvask {
namespace {

// The text with `separator` in place of either decimal separator.
std::string WithSeparator(const std::string& text, std::string_view separator) {
  std::string out;
  for (const char c : text) {
    if (c == '.' || c == ',')
      out += separator;
    else
      out += c;
  }
  return out;
}

}  // namespace

const char* const kWindowUsage =
    "usage: orvask [--speed KM_S] [--angle DEGREES] [--days DAYS] [--brake FACTOR]\n"
    "              [--brake-hours H] [--burn H:PRO:NOR ...] [--model designed|converged]\n"
    "  the start values the window's fields begin with ('.' or ',' as decimal separator);\n"
    "  without them the fields hold the defaults\n"
    "  --burn     an impulsive burn of every run: H hours after injection, PRO km/s along the\n"
    "             velocity and NOR km/s across it, counter-clockwise (repeatable, in time order)\n"
    "  --model    how every run of the window computes its flight: designed (the default)\n"
    "             or converged (the same equations integrated to convergence)\n"
    "  --help     print this and exit\n"
    "  --version  print the version and exit\n";

WindowOptions ParseWindowOptions(const std::vector<std::string>& args) {
  WindowOptions o;
  bool modelGiven = false;
  for (std::size_t at = 0; at < args.size(); ++at) {
    const std::string& arg = args[at];
    if (arg == "--help") {
      // Only noted: parsing goes on, so a bad argument after it still throws.
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    // "--speed=10.9" gives "--speed"; without '=' find returns npos and substr keeps the whole
    // argument.
    const std::string name = arg.substr(0, arg.find('='));
    const FieldOption* option = nullptr;
    for (const FieldOption& f : kFieldOptions) {
      if (f.name == name)
        option = &f;
    }
    const bool model = name == "--model";
    const bool burn = name == "--burn";
    if (option == nullptr && !model && !burn)
      throw WindowUsageError("unknown option '" + arg + "'");
    std::string value;
    // A name shorter than the argument means there was an '='. "--speed=" yields an empty value,
    // which is left to the value's parser.
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (at + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so a value may begin with '-'; the
      // increment keeps the loop from reading it again as an option.
      value = args[++at];
    } else {
      throw WindowUsageError(name + (model  ? ": a model is missing"
                                     : burn ? ": a burn is missing"
                                            : ": a number is missing"));
    }
    if (burn) {
      try {
        AppendBurn(o.flight.burns, ParseBurn(value));
      } catch (const BurnError& e) {
        throw WindowUsageError(name + ": " + e.what());
      }
      continue;
    }
    if (model) {
      // The model has a default, so its value cannot tell whether it was given; the flag does.
      if (modelGiven)
        throw WindowUsageError(name + " is given twice");
      const std::optional<Model> m = ModelFromName(value);
      if (!m)
        throw WindowUsageError("--model: unknown model '" + value + "' (designed or converged)");
      o.flight.model = *m;
      modelGiven = true;
      continue;
    }
    std::optional<std::string>& text = o.flight.texts[Index(option->field)];
    if (text)
      throw WindowUsageError(name + " is given twice");
    try {
      // Parsed only for the check, the number itself is dropped: "10,9" is tested as "10.9", so
      // either separator passes.
      ParseReal(WithSeparator(value, "."), ".");
    } catch (const ConversionError& e) {
      throw WindowUsageError(name + ": " + e.what());
    }
    text = value;
  }
  return o;
}

void ApplyWindowOptions(const WindowOptions& options, TForm1& form) {
  const std::string separator = TForm1::DecimalSeparator();
  for (const FieldOption& f : kFieldOptions) {
    // A field without a text is left alone and keeps its default.
    if (const std::optional<std::string>& text = options.flight.texts[Index(f.field)])
      form.FieldEdit(f.field)->setText(QString::fromStdString(WithSeparator(*text, separator)));
  }
  // Set even when the command line named neither: the form then gets Model::Designed and no burns.
  form.SetModel(options.flight.model);
  form.SetBurns(options.flight.burns);
}

}  // namespace orvask
