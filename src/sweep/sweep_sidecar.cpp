/*
 * Writes the JSON description that accompanies a sweep table's CSV and reads it back strictly.
 * Reading parses the JSON, then derives the grid, the fixed options, the part and the refinement
 * from it, and reports faults as std::invalid_argument. The last check writes the description anew
 * from what was read and compares it byte for byte with the given text, so the earlier steps may
 * pass over extra members or odd spellings. Changing the text written here therefore makes
 * descriptions already on disk fail that check.
 */
#include "sweep/sweep_sidecar.hpp"

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "converged/model.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/json_text.hpp"
#include "sweep/sha256.hpp"
#include "sweep/sweep_columns.hpp"
#include "sweep/sweep_refine.hpp"

namespace orvask {
namespace {

// The description's own properties are absolute IRIs under this namespace, which the standard
// context leaves as they are (a prefix of our own in the context would not be valid).
constexpr std::string_view kNamespace = "urn:orvask:";

std::string Iri(std::string_view name) {
  return std::string(kNamespace) + std::string(name);
}

const std::string kSweep = Iri("sweep");
const std::string kFormat = Iri("format");
// Where descriptions before format 3 kept their format, under a prefix of their own.
constexpr std::string_view kOldFormat = "orvask:format";
// Kept apart from FixedOptionKeys because a sweep without burns has no such member; FixedOptionsOf
// accepts it only after the other options.
constexpr std::string_view kBurnsKey = "burns";

// The keys of the fixed options in the order FixedOptionsText writes them.
std::vector<std::string> FixedOptionKeys() {
  // The keys are cut out of the writer's own text for default settings, so a new fixed option
  // needs no second list here.
  const SweepSettings settings;
  std::vector<std::string> keys;
  const std::string text = FixedOptionsText(settings);
  for (std::size_t from = 0; from < text.size();) {
    // For "a=1 b=2" the first pass finds '=' at 1, takes "a" and goes on at 4; the second takes
    // "b", finds no blank and ends. A value containing a blank would break this, as its tail would
    // be read as a key.
    const std::size_t eq = text.find('=', from);
    keys.push_back(text.substr(from, eq - from));
    const std::size_t blank = text.find(' ', eq);
    from = blank == std::string::npos ? text.size() : blank + 1;
  }
  return keys;
}

std::string Fail(const std::string& name, const std::string& what) {
  return name + ": " + what;
}

// The words "key=value" of the fixed options as JSON members.
std::string FixedMembers(const std::string& fixedOptions) {
  std::string text;
  std::size_t from = 0;
  while (from < fixedOptions.size()) {
    std::size_t end = fixedOptions.find(' ', from);
    if (end == std::string::npos)
      end = fixedOptions.size();
    const std::string word = fixedOptions.substr(from, end - from);
    // Only the first '=' divides the word, so further ones stay in the value. A word without '='
    // becomes a member with an empty text. The leading comma fits because the speed and angle
    // members come before these.
    const std::size_t eq = word.find('=');
    text += ",\n    " + JsonString(Iri(word.substr(0, eq))) + ": " +
            JsonString(eq == std::string::npos ? "" : word.substr(eq + 1));
    from = end + 1;
  }
  return text;
}

// The result refers into `object`, so the parsed document has to outlive it. A missing member and
// one of the wrong kind give the same message.
const JsonValue& Need(const JsonValue& object, std::string_view key, JsonValue::Kind kind,
                      const std::string& name) {
  const JsonValue* v = object.Member(key);
  if (v == nullptr || v->kind != kind)
    throw std::invalid_argument(Fail(name, "no " + std::string(key) + " of the right kind"));
  return *v;
}

// Whether the fixed options `fixedOptions` (all present in `sweep`, all texts) are in the one
// form FixedOptionsText gives for the values they stand for.
bool CanonicalFixedOptions(const JsonValue& sweep, const Corridor& corridor,
                           const std::string& fixedOptions) {
  // The member is dereferenced without a null test, so FixedOptionsOf must have accepted `sweep`
  // before this runs.
  const auto text = [&](std::string_view key) { return sweep.Member(Iri(key))->text; };
  SweepSettings settings;
  settings.corridor = corridor;
  if (const std::optional<Model> model = ModelFromIdentity(text("model")))
    settings.model = *model;
  // The texts are turned into settings and written out again, and only options that come back
  // unchanged pass. Two handlers are needed because std::invalid_argument is a logic_error and not
  // a runtime_error.
  try {
    const FixedOptions texts = FixedOptionsWith({{Field::Flugdauer, text("days")},
                                                 {Field::Brems, text("brake")},
                                                 {Field::BremsLOI, text("brake_hours")},
                                                 {Field::Step, text("step")}});
    const JsonValue* burns = sweep.Member(Iri(kBurnsKey));
    settings.fixed = FixedOptions(texts.texts(), burns ? ParseBurnsText(burns->text) : Burns{});
    return FixedOptionsText(settings) == fixedOptions;
  } catch (const std::runtime_error&) {  // not a number, a braking time out of range, no burn
    return false;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

// The CSV's file name as the relative URL the description names it by: every byte but the
// unreserved ones percent-encoded, so that any name (spaces, bytes that are not UTF-8) is a JSON
// string and a URL.
std::string UrlOfFileName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  for (const char c : name) {
    // Plain char may be signed, and a byte such as 0xC3 would then give a negative index into
    // kHex. As unsigned it splits into 12 and 3 and becomes "%C3"; a blank, 0x20, becomes "%20".
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~') {
      url += c;
    } else {
      url += '%';
      url += kHex[b >> 4];
      url += kHex[b & 15];
    }
  }
  return url;
}

// The file name of such a URL; nothing when an escape is not one UrlOfFileName writes. Other
// spellings of a name ("%61" for "a") are refused by the comparison of the whole description.
std::optional<std::string> FileNameOfUrl(std::string_view url) {
  std::string name;
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] != '%') {
      name += url[i];
      continue;
    }
    // The writer's digits only: 0-9 and A-F.
    const auto digit = [&](std::size_t at) {
      // Positions past the end read as '\0', which is no digit, so a URL ending in "%4" gives
      // nothing instead of reading beyond the text. Lower-case digits are refused too, since the
      // writer uses capitals.
      const char h = at < url.size() ? url[at] : '\0';
      return h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
    };
    const int hi = digit(i + 1);
    const int lo = digit(i + 2);
    if (hi < 0 || lo < 0)
      return std::nullopt;
    // "%2F" gives 2 * 16 + 15 = 47, the slash. The two digits are then skipped here and the '%' by
    // the loop's own step.
    name += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return name;
}

// What a refined table's rows after the grid's are; nothing for a table of the grid alone.
std::string RefineMember(const SweepTable& table) {
  if (table.refine == 0)
    return {};
  // The fine grid follows from the base grid alone, whatever the number of levels. With a base
  // grid of 50 runs, the text says that the refinement's rows start at index 50.
  const SweepGrid fine = SweepRefinement(table.header.grid).fine();
  return ",\n  " + JsonString(Iri("refine")) + ": {" + JsonString(Iri("levels")) + ": " +
         FormatInteger(table.refine) + ", \"dc:description\": " +
         JsonString("the rows from index " + FormatInteger(table.header.grid.size()) +
                    " on are the runs of the refinement: the cells whose return crosses a corridor "
                    "limit against a neighbour's split into 2 x 2, level by level, each level's "
                    "runs in the order of the fine grid speed " +
                    fine.speed.Spec() + ", angle " + fine.angle.Spec()) +
         "}";
}

}  // namespace

std::string_view SweepColumnDatatype(std::string_view name) {
  for (const SweepColumn& c : kSweepColumns) {
    if (c.name == name)
      return c.datatype;
  }
  // An unknown column is not an error: the caller gets an empty text.
  return {};
}

std::string SweepSidecarText(const SweepTable& table, std::string_view csvName,
                             std::string_view csv) {
  // The checksum covers the CSV's exact bytes, so even a changed line ending makes the table
  // differ from its description.
  return SweepSidecarText(table, csvName, static_cast<std::int64_t>(table.rows.size()),
                          Sha256Hex(csv));
}

// Reads the table's header, program, part, refinement and partial flag but not table.rows; a
// caller that never holds the rows can thus pass their count and checksum.
std::string SweepSidecarText(const SweepTable& table, std::string_view csvName, std::int64_t rows,
                             std::string_view sha256) {
  std::string columns;
  for (const SweepColumn& c : kSweepColumns) {
    columns += std::string(columns.empty() ? "" : ",\n") +
               "      {\"name\": " + JsonString(c.name) + ", \"titles\": " + JsonString(c.name) +
               ", \"datatype\": " + JsonString(c.datatype);
    // A column without a unit gets no unit member at all, rather than an empty one.
    if (!c.unit.empty())
      columns += ", \"schema:unitText\": " + JsonString(c.unit);
    columns += ", \"dc:description\": " + JsonString(c.meaning) + "}";
  }
  const SweepGrid& grid = table.header.grid;
  // Member order, blanks and line breaks are part of the format, because CheckDescribedTable
  // compares this text as a whole. The part and refinement members appear only for tables that
  // have them.
  return "{\n"
         "  \"@context\": [\"http://www.w3.org/ns/csvw\", {\"@language\": \"en\"}],\n"
         "  \"url\": " +
         JsonString(UrlOfFileName(csvName)) +
         ",\n"
         "  \"dc:title\": \"sweep of start speed and angle, one run per row\",\n"
         "  \"dc:creator\": " +
         JsonString(table.program) +
         ",\n"
         "  " +
         JsonString(kFormat) + ": " + FormatInteger(kSweepFormat) +
         ",\n"
         "  \"tableSchema\": {\n"
         "    \"columns\": [\n" +
         columns +
         "\n    ],\n"
         "    \"primaryKey\": \"index\"\n"
         "  },\n"
         "  " +
         JsonString(kSweep) + ": {\n    " + JsonString(Iri("speed")) + ": " +
         JsonString(grid.speed.Spec()) + ",\n    " + JsonString(Iri("angle")) + ": " +
         JsonString(grid.angle.Spec()) + FixedMembers(table.header.fixedOptions) + ",\n    " +
         JsonString(Iri("runs")) + ": " + FormatInteger(grid.size()) + ",\n    " +
         JsonString(Iri("program")) + ": " + JsonString(table.program) + "\n  }" +
         (table.shard
              ? ",\n  " + JsonString(Iri("part")) + ": " + JsonString(ShardText(*table.shard))
              : std::string()) +
         RefineMember(table) + ",\n  " + JsonString(Iri("complete")) + ": " +
         (table.partial ? "false" : "true") + ",\n  " + JsonString(Iri("rows")) + ": " +
         FormatInteger(rows) + ",\n  " + JsonString(Iri("sha256")) + ": " +
         JsonString(std::string(sha256)) + "\n}\n";
}

namespace {

// The description's JSON object, of this program's format.
JsonValue DescriptionObject(std::string_view sidecar, const std::string& sidecarName) {
  JsonValue doc;
  try {
    doc = ParseJson(sidecar);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(Fail(sidecarName, e.what()));
  }
  if (doc.kind != JsonValue::Kind::Object)
    throw std::invalid_argument(Fail(sidecarName, "not a sweep table's description"));
  // The old key is looked up only so that an earlier description is refused with its format
  // number; one with neither key is reported as older still.
  const JsonValue* format = doc.Member(kFormat);
  if (format == nullptr)
    format = doc.Member(kOldFormat);
  // Numbers are compared by their spelling: a format written with a needless ".0" is refused even
  // though its value is equal.
  if (format == nullptr || format->kind != JsonValue::Kind::Number ||
      format->text != FormatInteger(kSweepFormat)) {
    throw std::invalid_argument(Fail(
        sidecarName, "a sweep table of " +
                         (format == nullptr
                              ? std::string("the old format (before format 2, with other "
                                            "outcome classes and columns)")
                              : "format " + format->text + ", not " + FormatInteger(kSweepFormat)) +
                         "; run its sweep again with this version"));
  }
  return doc;
}

// The grid of the sweep's speed and angle, at most kMaxSweepRuns runs.
SweepGrid GridOf(const JsonValue& sweep, const std::string& sidecarName) {
  SweepGrid grid;
  try {
    grid.speed =
        ParseGridAxis("speed", Need(sweep, Iri("speed"), JsonValue::Kind::String, sidecarName).text,
                      Field::StartGeschw);
    grid.angle =
        ParseGridAxis("angle", Need(sweep, Iri("angle"), JsonValue::Kind::String, sidecarName).text,
                      Field::StartWinkel);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(Fail(sidecarName, e.what()));
  }
  // Dividing the limit avoids a product that could overflow. With a limit of 100 and 30 angles the
  // quotient is 3: 3 speeds make 90 runs and pass, 4 would make 120 and are refused.
  if (grid.speed.count > kMaxSweepRuns / grid.angle.count)
    throw std::invalid_argument(
        Fail(sidecarName, "more than " + FormatInteger(kMaxSweepRuns) + " runs"));
  return grid;
}

// The fixed options' text from the sweep's members: each option once, in the writer's order, a
// model this version runs.
std::string FixedOptionsOf(const JsonValue& sweep, const std::string& sidecarName) {
  const std::vector<std::string> keys = FixedOptionKeys();
  std::string fixedOptions;
  std::size_t next = 0;
  for (const auto& [iri, value] : sweep.members) {
    if (!iri.starts_with(kNamespace))
      throw std::invalid_argument(Fail(sidecarName, "'" + iri + "' is not a sweep option here"));
    const std::string key = iri.substr(kNamespace.size());
    // These four are read elsewhere and may stand anywhere among the options at this point; a
    // wrong place shows up in the comparison of the whole text.
    if (key == "speed" || key == "angle" || key == "runs" || key == "program")
      continue;
    // The burns come last, and only in sweeps with burns.
    const bool burns = key == kBurnsKey && next == keys.size();
    // `next` moves on by one for each option other than the burns, which enforces the order: with
    // keys a and b, a member b met first is compared with a and refused. The range test comes
    // first so that a surplus option does not index past the keys.
    if (!burns && (next >= keys.size() || key != keys[next++]))
      throw std::invalid_argument(Fail(sidecarName, "'" + key + "' is not a sweep option here"));
    if (value.kind != JsonValue::Kind::String)
      throw std::invalid_argument(Fail(sidecarName, key + " is not a text"));
    // Tested ahead of the general model check so that this known identity gets a message saying
    // what to do about it.
    if (key == "model" && value.text == kExtendedConvergedIdentity)
      throw std::invalid_argument(
          Fail(sidecarName,
               "a sweep of the converged model in extended arithmetic, whose figures "
               "differ in their last digits; run its sweep again with this version"));
    if (key == "model" && !ModelFromIdentity(value.text))
      throw std::invalid_argument(
          Fail(sidecarName, "'" + value.text + "' is not a model (designed or converged-double)"));
    // Rebuilds the blank-separated "key=value" words, the form that CorridorOf takes from the
    // header and CanonicalFixedOptions compares against.
    fixedOptions += (fixedOptions.empty() ? "" : " ") + key + "=" + value.text;
  }
  // Catches options missing at the end; one missing in the middle has already failed the order
  // test at its successor.
  if (next != keys.size())
    throw std::invalid_argument(Fail(sidecarName, "not all of the sweep's options are given"));
  return fixedOptions;
}

// The part K/N the description names, when it names one.
std::optional<Shard> PartOf(const JsonValue& doc, const std::string& sidecarName) {
  const JsonValue* part = doc.Member(Iri("part"));
  // A part that is not a text counts as no part here. The description written anew then lacks the
  // member, so CheckDescribedTable refuses it.
  if (part == nullptr || part->kind != JsonValue::Kind::String)
    return std::nullopt;
  Shard shard;
  const std::size_t slash = part->text.find('/');
  try {
    // Thrown only to reach the handler below, so a missing slash and a bad number give the same
    // message.
    if (slash == std::string::npos)
      throw ConversionError(ConversionError::Kind::Integer, part->text);
    shard = Shard{ParseInteger(part->text.substr(0, slash)),
                  ParseInteger(part->text.substr(slash + 1))};
  } catch (const ConversionError&) {
    throw std::invalid_argument(Fail(sidecarName, "not a part K/N"));
  }
  // Comparing with ShardText refuses other spellings: "01/4" would stand for part 1 of 4, which is
  // written "1/4".
  if (shard.n < 1 || shard.k < 1 || shard.k > shard.n || ShardText(shard) != part->text)
    throw std::invalid_argument(Fail(sidecarName, "not a part K/N"));
  return shard;
}

// The levels of a refined table, from 1 to kMaxRefineLevels; 0 for a table of the grid alone. A
// part is never refined.
int RefineLevelsOf(const JsonValue& doc, bool part, const std::string& sidecarName) {
  const JsonValue* refine = doc.Member(Iri("refine"));
  if (refine == nullptr)
    return 0;
  const JsonValue& levels = Need(*refine, Iri("levels"), JsonValue::Kind::Number, sidecarName);
  int count = 0;
  try {
    // A text that is not an integer leaves count at 0, which the range test below refuses. A
    // written 0 is refused as well, since a table of the grid alone has no refine member.
    count = ParseInteger(levels.text);
  } catch (const ConversionError&) {
  }
  if (count < 1 || count > kMaxRefineLevels || part)
    throw std::invalid_argument(Fail(sidecarName, "not a refined sweep's levels"));
  return count;
}

}  // namespace

// The order of steps matters: CorridorOf needs the finished header, and CanonicalFixedOptions
// needs both the corridor and the options FixedOptionsOf has accepted. Nothing here looks at the
// CSV; row count and checksum are handed on for CheckDescribedTable.
SweepDescription ReadSweepDescription(std::string_view sidecar, const std::string& sidecarName) {
  const JsonValue doc = DescriptionObject(sidecar, sidecarName);
  const JsonValue& sweep = Need(doc, kSweep, JsonValue::Kind::Object, sidecarName);
  SweepTable table;
  table.header.grid = GridOf(sweep, sidecarName);
  table.header.fixedOptions = FixedOptionsOf(sweep, sidecarName);
  Corridor corridor;
  try {
    corridor = CorridorOf(table.header);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(Fail(sidecarName, e.what()));
  }
  if (!CanonicalFixedOptions(sweep, corridor, table.header.fixedOptions))
    throw std::invalid_argument(
        Fail(sidecarName, "the sweep's options are not values sweep writes"));
  if (Need(sweep, Iri("runs"), JsonValue::Kind::Number, sidecarName).text !=
      FormatInteger(table.header.grid.size()))
    throw std::invalid_argument(Fail(sidecarName, "runs is not the grid's size"));
  table.program = Need(sweep, Iri("program"), JsonValue::Kind::String, sidecarName).text;
  table.shard = PartOf(doc, sidecarName);
  table.refine = RefineLevelsOf(doc, table.shard.has_value(), sidecarName);
  table.partial = Need(doc, Iri("complete"), JsonValue::Kind::Boolean, sidecarName).text == "false";
  // Row count and checksum stay as texts, to be compared as written. A URL that cannot be decoded
  // is kept as an empty optional and refused later.
  return {std::move(table), Need(doc, Iri("rows"), JsonValue::Kind::Number, sidecarName).text,
          Need(doc, Iri("sha256"), JsonValue::Kind::String, sidecarName).text,
          FileNameOfUrl(Need(doc, "url", JsonValue::Kind::String, sidecarName).text)};
}

void CheckDescribedTable(const SweepDescription& d, std::int64_t rows, std::string_view sha256,
                         std::string_view sidecar, const std::string& csvName,
                         const std::string& sidecarName) {
  // Row count and checksum come before the whole-text comparison, which would also fail on them
  // but could not say whether the table or the description is at fault.
  if (d.rows != FormatInteger(rows))
    throw std::invalid_argument(Fail(sidecarName, "its row count is not that of " + csvName));
  if (d.sha256 != sha256) {
    throw std::invalid_argument(
        Fail(csvName, "not the table its description " + sidecarName +
                          " was written for (its checksum differs: changed afterwards?)"));
  }
  // The name comes from the description's own URL, not from csvName, which serves only the
  // messages; a CSV renamed after writing still passes.
  if (!d.url || SweepSidecarText(d.table, *d.url, rows, sha256) != sidecar)
    throw std::invalid_argument(Fail(sidecarName, "not the description sweep writes (edited?)"));
}

SweepTable ReadSweepTable(std::string_view csv, std::string_view sidecar,
                          const std::string& csvName, const std::string& sidecarName) {
  // The description is read first because ReadSweepRows works on the table it sets up. Bad rows
  // are therefore reported before a differing checksum is.
  SweepDescription d = ReadSweepDescription(sidecar, sidecarName);
  ReadSweepRows(csv, d.table, csvName);
  CheckDescribedTable(d, static_cast<std::int64_t>(d.table.rows.size()), Sha256Hex(csv), sidecar,
                      csvName, sidecarName);
  // A member of a local object is not moved implicitly on return; without std::move all the rows
  // would be copied.
  return std::move(d.table);
}

}  // namespace orvask
