/*
 * Builds the bash completion as one string: a fixed head, then shell variables and functions made
 * from the rows of Commands(), then a fixed body that uses them. A single pass over the table
 * gathers the command names, the options that take a value and the case arms; the text is put
 * together after it. The generated functions hand their answer to the body in the shell variable
 * REPLY, so their names and the wording of the answers (words ..., file, folder, none) must agree
 * on both sides.
 */
#include "cli/completion_script.hpp"

#include <map>
#include <vector>

#include "cli/command_table.hpp"

namespace orvask::cli {
namespace {

// What the completion offers for an option's value: "words A B C", "file", "folder" or "none".
std::string ValueKind(const OptionRow& o) {
  // A list of words wins over the value's name, so an option with choices offers these even if its
  // value is called FILE. Choices A and B give "words A B"; the body knows this kind by its
  // prefix, cuts that off and lets compgen split the rest at blanks, so a choice must not contain
  // one.
  if (!o.choices.empty()) {
    std::string words = "words";
    for (const std::string_view c : o.choices)
      words += " " + std::string(c);
    return words;
  }
  if (o.value == "DIR")
    return "folder";
  // The suffix test takes FILE itself and names such as OUTFILE; PARTIAL has no such ending and is
  // tested apart.
  if (o.value.ends_with("FILE") || o.value == "PARTIAL")
    return "file";
  return "none";
}

// Joins with single blanks and none at the ends; an empty list gives an empty text.
std::string Words(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words)
    text += (text.empty() ? "" : " ") + w;
  return text;
}

constexpr std::string_view kHead =
    R"(# bash completion for orvask-cli, written by orvask-cli-completion from the program's table of
# commands and options: the commands, the options of the command typed, the words an option's
# value is one of, file and folder names where a file or folder is asked for.

)";

// The parts that do not depend on the table.
constexpr std::string_view kBody = R"(
# REPLY: the word as the shell reads it, its quotes and backslashes taken out.
_orvask_cli_dequote() {
  local word=$1 out= quote= c i
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    if [[ -n $quote ]]; then
      if [[ $c == "$quote" ]]; then
        quote=
      elif [[ $quote == '"' && $c == '\' ]] && ((i + 1 < ${#word})); then
        ((i++))
        out+=${word:i:1}
      else
        out+=$c
      fi
    elif [[ $c == "'" || $c == '"' ]]; then
      quote=$c
    elif [[ $c == '\' ]]; then
      ((i++))
      out+=${word:i:1}
    else
      out+=$c
    fi
  done
  REPLY=$out
}

# _orvask_cli_names file|folder WORD: the file or folder names that begin with WORD, which
# readline then quotes, a folder's followed by '/' and no space.
_orvask_cli_names() {
  compopt -o filenames 2>/dev/null || true
  _orvask_cli_dequote "$2"
  if [[ $1 == folder ]]; then
    mapfile -t COMPREPLY < <(compgen -d -- "$REPLY")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$REPLY")
  fi
}

# _orvask_cli_offer WORDS: those of WORDS that begin with the word completed and are not on the
# line yet.
_orvask_cli_offer() {
  local w list=
  for w in $1; do
    [[ $given == *" $w "* ]] || list+=" $w"
  done
  mapfile -t COMPREPLY < <(compgen -W "$list" -- "$cur")
}

_orvask_cli() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]} prev= cword=$COMP_CWORD
  ((cword > 0)) && prev=${COMP_WORDS[cword - 1]}
  # "--map=p": bash splits the word at the '=' (COMP_WORDBREAKS).
  if [[ $cur == "=" ]]; then
    cur=
  elif [[ $prev == "=" ]] && ((cword > 1)); then
    prev=${COMP_WORDS[cword - 2]}
  fi

  # The command and the options given, from the words before the one completed.
  local command= given=" " ended=0 i=1 word
  while ((i < cword)); do
    word=${COMP_WORDS[i]}
    if ((ended)) || [[ $word != -* ]]; then
      [[ -n $command ]] || command=$word
    elif [[ $word == -- ]]; then
      ended=1
    else
      given+="$word "
      if [[ " $_orvask_cli_value_options " == *" $word "* ]]; then
        ((i++))  # its value, after a '=' or as the next word
        [[ ${COMP_WORDS[i]:-} == "=" ]] && ((i++))
      fi
    fi
    ((i++))
  done

  if ((!ended)) && [[ " $_orvask_cli_value_options " == *" $prev "* ]]; then
    _orvask_cli_value "$command" "$prev"
    case $REPLY in
      words\ *) mapfile -t COMPREPLY < <(compgen -W "${REPLY#words }" -- "$cur") ;;
      file | folder) _orvask_cli_names "$REPLY" "$cur" ;;
    esac
    return 0
  fi
  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      _orvask_cli_offer "--help --version"
    else
      mapfile -t COMPREPLY < <(compgen -W "$_orvask_cli_commands" -- "$cur")
    fi
    return 0
  fi
  _orvask_cli_operands "$command"
  if [[ -n $REPLY ]] && { ((ended)) || [[ $cur != -* ]]; }; then
    _orvask_cli_names "$REPLY" "$cur"
    return 0
  fi
  ((ended)) && return 0
  _orvask_cli_options "$command"
  _orvask_cli_offer "$REPLY --help"
}

complete -F _orvask_cli orvask-cli
)";

}  // namespace

std::string BashCompletionScript() {
  std::vector<std::string> commands;
  std::vector<std::string> valueOptions;
  std::string optionCases;
  std::string operandCases;
  // Each value's kind with the "command:option" patterns that have it; ":option" for an option
  // given before its command, read as the parser does (the first row of that name).
  std::map<std::string, std::vector<std::string>> kinds;
  std::map<std::string, bool> seen;
  for (const CommandRow& c : Commands()) {
    commands.emplace_back(c.name);
    std::vector<std::string> names;
    for (const OptionRow& o : c.options) {
      const std::string name(o.name);
      names.push_back(name);
      // Flags are in names by now, so they are offered, but they must stay out of valueOptions:
      // the body skips the word after an option listed there as its value.
      if (o.value.empty())
        continue;
      // For a command a whose --x takes FILE and is the first such row, the kind file gets a:--x
      // and :--x, which become the arm a:--x | :--x) REPLY="file" further down.
      kinds[ValueKind(o)].push_back(std::string(c.name) + ":" + name);
      // operator[] enters false for a new name, so the first row with a value decides the kind
      // used without a command, and the name goes into valueOptions once, however many commands
      // share it.
      if (!seen[name]) {
        seen[name] = true;
        valueOptions.push_back(name);
        kinds[ValueKind(o)].push_back(":" + name);
      }
    }
    optionCases += "    " + std::string(c.name) + ") REPLY=\"" + Words(names) + "\" ;;\n";
    // Commands without operands get no arm and fall to the default, an empty REPLY, on which the
    // body goes on to offer options instead of file names.
    if (!c.operands.empty())
      operandCases += "    " + std::string(c.name) + ") REPLY=file ;;\n";
  }

  std::string text(kHead);
  text += "_orvask_cli_commands=\"" + Words(commands) + "\"\n";
  text += "# The options that take a value, in any command.\n";
  text += "_orvask_cli_value_options=\"" + Words(valueOptions) + "\"\n\n";
  text += "# REPLY: the options of command $1.\n_orvask_cli_options() {\n  case $1 in\n" +
          optionCases + "    *) REPLY= ;;\n  esac\n}\n\n";
  text +=
      "# REPLY: file when command $1 takes file names besides its options, else empty.\n"
      "_orvask_cli_operands() {\n  case $1 in\n" +
      operandCases + "    *) REPLY= ;;\n  esac\n}\n\n";
  text +=
      "# REPLY: what the value of option $2 of command $1 is: words A B ..., file, folder or\n"
      "# none.\n_orvask_cli_value() {\n  case $1:$2 in\n";
  for (const auto& [kind, patterns] : kinds) {
    // No arm is needed here: the default arm added last gives the same answer, as it does for an
    // option the command does not have.
    if (kind == "none")
      continue;
    std::string line = "    ";
    for (std::size_t i = 0; i < patterns.size(); ++i)
      line += (i == 0 ? "" : " | ") + patterns[i];
    text += line + ") REPLY=\"" + kind + "\" ;;\n";
  }
  text += "    *) REPLY=none ;;\n  esac\n}\n";
  return text + std::string(kBody);
}

}  // namespace orvask::cli
