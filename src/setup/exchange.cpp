/*
 * Reads and writes the files that pass between the setup program and the command.
 * readTaggedOverrides walks a file of netstring pairs, tag then text, with netstring, which
 * advances a shared position and ends the run through malformed on any deviation. The name-list
 * functions use NUL-terminated names; writeNames serves both the vector and the set overloads.
 */
#include "setup/exchange.h"

#include "util/errors.h"
#include "util/files.h"
#include "util/show.h"
#include "util/text.h"
#include "util/utf8.h"

namespace corvane::setup {

namespace {

[[noreturn]] void malformed(const std::string& path, size_t pos, const std::string& why) {
  util::fatal("The tagged overrides file " + util::quoteString(path) + " is malformed at byte " + std::to_string(pos) +
              ": " + why + " (a tag and a text are each a netstring: LENGTH:BYTES,).");
}

// Reads the netstring of `bytes` at `pos`, moving past it; `what` names it.
std::string netstring(const std::string& path, const std::string& bytes, size_t& pos, const std::string& what) {
  size_t length = 0;
  size_t at = pos;
  // The length check runs after each digit, so length never grows beyond the file size and the
  // next multiply by ten cannot overflow.
  for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
    length = length * 10 + static_cast<size_t>(bytes[at] - '0');
    if (length > bytes.size()) malformed(path, pos, "the " + what + " is longer than the file");
  }
  if (at == pos || at >= bytes.size() || bytes[at] != ':') malformed(path, pos, "expected the " + what + "'s length and \":\"");
  const size_t start = at + 1;
  // For "5:hello," start is 2 and byte 7 must be ",". Comparing against bytes.size() - start keeps
  // start + length in range before it is indexed.
  if (length >= bytes.size() - start || bytes[start + length] != ',') {
    malformed(path, pos, "the " + what + " does not end with \",\" after its length");
  }
  std::string value = bytes.substr(start, length);
  if (const auto error = util::validateUtf8(value)) malformed(path, pos, "the " + what + " is not UTF-8: " + error->message);
  // The position moves past the closing comma, ready for the next netstring.
  pos = start + length + 1;
  return value;
}

// The set overload writes names in sorted order, the vector overload in given order.
void writeNames(const std::string& path, const auto& names) {
  std::string text;
  for (const std::string& name : names) {
    text += name;
    text += '\0';
  }
  util::utf8WriteFile(path, text);
}

}  // namespace

std::vector<TaggedOverride> readTaggedOverrides(const std::string& path) {
  const std::string bytes = util::readFileBytes(path);
  std::vector<TaggedOverride> tagged;
  size_t pos = 0;
  // A tag with no text after it makes the second call fail, because no digits remain at the end of
  // the file.
  while (pos < bytes.size()) {
    std::string tag = netstring(path, bytes, pos, "tag");
    std::string text = netstring(path, bytes, pos, "text");
    tagged.push_back(TaggedOverride{std::move(tag), std::move(text)});
  }
  return tagged;
}

std::vector<std::string> readNameList(const std::string& path) {
  const std::string bytes = util::readFileBytes(path);
  const auto refuse = [&](const std::string& why) {
    util::fatal("The name list " + util::quoteString(path) + " " + why + " (each name is followed by a NUL byte).");
  };
  // An empty file is accepted as holding no names.
  if (!bytes.empty() && bytes.back() != '\0') refuse("does not end with a NUL byte");
  // NUL is valid UTF-8, so the check covers all names at once.
  if (const auto error = util::validateUtf8(bytes)) refuse("is not UTF-8: " + error->message);
  std::vector<std::string> names = util::splitOn('\0', std::string_view(bytes));
  names.pop_back();  // what follows the last NUL
  return names;
}

void writeNameList(const std::string& path, const std::vector<std::string>& names) { writeNames(path, names); }

void writeNameList(const std::string& path, const std::set<std::string>& names) { writeNames(path, names); }

}  // namespace corvane::setup
