/*
 * Evaluates the conditions of "if" lines and keeps the condition stack of the reader state.
 * parseIf works out an OS match or a pkg-config version comparison and pushes the result.
 * parseEndif pops it. The flags vector stores the innermost condition first, so both push and pop
 * act at its front. Neither yields any overrides of its own; only the state changes.
 */
#include "overrides/conditions.h"

#include "overrides/pkg_config.h"
#include "overrides/version.h"
#include "overrides/words.h"

namespace corvane::overrides {

namespace {

std::optional<OSType> osFromWord(const std::string& word) {
  if (word == "linux") return OSType::Linux;
  if (word == "osx") return OSType::OSX;
  if (word == "windows") return OSType::Windows;
  return std::nullopt;
}

// The order is computed before the operator is known, so it is computed even for an operator that
// ends up unrecognized.
std::optional<bool> applyOperator(const std::string& op, const Version& installed, const Version& required) {
  const std::weak_ordering order = compareVersions(installed, required);
  // "==" and "/=" use Version equality, while the four ordering operators use compareVersions.
  if (op == "==") return installed == required;
  if (op == "/=") return !(installed == required);
  if (op == ">=") return order >= 0;
  if (op == ">") return order > 0;
  if (op == "<=") return order <= 0;
  if (op == "<") return order < 0;
  return std::nullopt;
}

// The steps run in this order and the first failure ends the comparison:
// word count, required version, pkg-config, installed version, operator.
util::Result<bool> pkgConfigCondition(const std::vector<std::string>& args, bool external) {
  if (args.size() != 3)
    return util::ErrorText{"Syntax for `pkg-config-version' is \"pkg op version\", got \"" + util::tshow(args) +
                           "\"."};
  const std::string& package = args[0];
  const std::string& op = args[1];
  util::Result<Version> required = versionFromText(args[2]);
  // The required version is parsed before the external check, so a malformed version is reported
  // even when pkg-config may not run.
  if (!required) return util::ErrorText{required.error()};
  if (!external)
    return util::ErrorText{"Cannot run pkg-config for \"" + package + "\": this text is read without running programs."};
  const PkgConfigResult found = tryPkgConfig(package);
  if (!found) return util::ErrorText{"Could not determine pkg-config version for \"" + package + "\"."};
  // The installed version goes through the same parser as the required one. For example,
  // "pkg-config-version gtk4 >= 4.0" with 4.6.1 installed gives true.
  util::Result<Version> installed = versionFromText(found->second);
  if (!installed) return util::ErrorText{installed.error()};
  const std::optional<bool> value = applyOperator(op, installed.value(), required.value());
  if (!value) return util::ErrorText{"Unrecognized comparison operator \"" + op + "\"."};
  return *value;
}

}  // namespace

ParseResult parseIf(std::string_view rest, const ParserState& state, bool external) {
  const std::vector<std::string> words = splitWords(rest);
  // An OS name counts only as the sole word. "linux extra" and any other unlisted single word fall
  // through to "Unknown condition". A lone "pkg-config-version" reaches the pkg-config branch with
  // no arguments and gets its syntax error.
  const std::optional<OSType> os = words.size() == 1 ? osFromWord(words[0]) : std::nullopt;
  bool value = false;
  if (os) {
    value = *os == hostOS;
  } else if (!words.empty() && words[0] == "pkg-config-version") {
    util::Result<bool> condition = pkgConfigCondition(std::vector<std::string>(words.begin() + 1, words.end()), external);
    if (!condition) return failWith(condition.error());
    value = condition.value();
  } else {
    return failWith("Unknown condition \"" + std::string(rest) + "\".");
  }
  ParserState next = state;
  // The flags are stored innermost first, so a new condition goes to the front.
  next.flags.insert(next.flags.begin(), value);
  return yield(load::Overrides{}, next);
}

ParseResult parseEndif(std::string_view rest, const ParserState& state) {
  if (!splitWords(rest).empty()) return failWith("Unexpected argument to 'endif': \"" + std::string(rest) + "\".");
  // Without this check, erasing the front of an empty vector would be undefined.
  if (state.flags.empty()) return failWith("'endif' with no matching 'if'.");
  ParserState next = state;
  // This pops the innermost condition, the one the matching "if" pushed.
  next.flags.erase(next.flags.begin());
  return yield(load::Overrides{}, next);
}

}  // namespace corvane::overrides
