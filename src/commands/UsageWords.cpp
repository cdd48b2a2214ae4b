#include "commands/UsageWords.h"

#include <algorithm>
#include <array>
#include <optional>
#include <regex>

#include "commands/EscapedName.h"

namespace dft {

namespace {

constexpr std::array<std::string_view, 6> Commands = {"list", "test", "cat", "extract", "pack", "serve"};
constexpr std::string_view CommandList = "the commands are list, test, cat, extract, pack and serve";

// Letters A to Z in lower case: for the parser's names of arguments
// (CONTAINER, ENTRY), and for a command typed in capitals.
std::string LowerCaseNames(std::string text) {
  std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

// The edits (a byte put in, left out or changed) that make one word of the
// other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// What a user who typed word most likely meant: a command that it begins,
// or one at most two edits away; "dft --help" for help.
std::optional<std::string> NearestCommand(std::string_view word) {
  if (word == "help") return "dft --help";
  std::optional<std::string> nearest;
  std::size_t best = 3;
  const std::string lowered = LowerCaseNames(std::string(word));
  word = lowered;
  for (const std::string_view command : Commands) {
    const std::size_t distance = command.starts_with(word) && !word.empty() ? 0 : EditDistance(word, command);
    if (distance < best) {
      best = distance;
      nearest = std::string(command);
    }
  }
  return nearest;
}

std::string UnknownCommandWords(std::string_view word) {
  std::string words = EscapedName(word) + ": unknown command";
  if (const auto nearest = NearestCommand(word)) words += " (did you mean " + *nearest + "?)";
  return words + "; " + std::string(CommandList);
}

// A list the parser gives as "{a,b,c}", as "a, b or c".
std::string Alternatives(const std::string& braced) {
  std::string list;
  std::size_t start = 0;
  std::vector<std::string> items;
  while (start <= braced.size()) {
    const std::size_t comma = std::min(braced.find(',', start), braced.size());
    items.push_back(braced.substr(start, comma - start));
    start = comma + 1;
  }
  for (std::size_t i = 0; i < items.size(); ++i)
    list += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
  return list;
}

// The parser's words made dft's: each of its messages that a user meets,
// reworded; any other with its first letter in lower case.
std::string OwnWords(const std::string& message) {
  std::smatch part;
  if (message == "A subcommand is required") return "no command given; " + std::string(CommandList);
  if (std::regex_match(message, part, std::regex("(.+) is required"))) return "no " + LowerCaseNames(part[1]) + " given";
  if (std::regex_match(message, part, std::regex("The following arguments? (was|were) not expected: (.*)")))
    return EscapedName(part[2].str()) + ": not expected here";
  if (std::regex_match(message, part, std::regex("(\\S+): (.*) not in \\{(.*)\\}")))
    return part[1].str() + " " + EscapedName(part[2].str()) + ": give " + Alternatives(part[3]);
  if (std::regex_match(message, part, std::regex("(\\S+): 1 required (\\S+?)(:\\{(.*)\\})? missing")))
    return part[1].str() + ": a value is missing" + (part[4].matched ? "; give " + Alternatives(part[4]) : "");
  if (std::regex_match(message, part, std::regex("(\\S+) excludes (\\S+)")))
    return part[1].str() + " and " + part[2].str() + ": not both";
  if (std::regex_match(message, part, std::regex("(\\S+): Value (.*) not in range (\\S+) to (\\S+)")))
    return part[1].str() + " " + EscapedName(part[2].str()) + ": give " + part[3].str() + " to " + part[4].str();
  if (std::regex_match(message, part, std::regex("(\\S+): At Most 1 required but received \\d+")))
    return part[1].str() + ": given more than once";
  std::string words = EscapedName(message);
  if (words.size() > 1 && std::isupper(static_cast<unsigned char>(words[0])) &&
      std::islower(static_cast<unsigned char>(words[1])))
    words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  return words;
}

} // namespace

std::string UsageErrorWords(const std::vector<std::string>& arguments, std::string_view parserMessage) {
  // Where the command belongs, a word that names none: whatever else the
  // parser says follows from that.
  if (!arguments.empty() && !arguments[0].starts_with('-') &&
      std::ranges::find(Commands, std::string_view(arguments[0])) == Commands.end())
    return UnknownCommandWords(arguments[0]);
  // dft's own options are --help and --version; every other one belongs
  // after a command.
  if (!arguments.empty() && parserMessage == "A subcommand is required")
    return EscapedName(arguments[0]) + ": unknown option before the command; " + std::string(CommandList);
  return OwnWords(std::string(parserMessage));
}

} // namespace dft
