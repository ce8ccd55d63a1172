#include "gir/c_type.h"

#include <sstream>

namespace corvane::gir {

CTypeText splitCType(std::string_view cType) {
  CTypeText text;
  std::string spaced;
  bool inArray = false;
  for (char c : cType) {
    if (inArray) {
      inArray = c != ']';
      continue;
    }
    if (c == '*' || c == '[') {
      ++(c == '*' ? text.stars : text.arrays);
      inArray = c == '[';
      spaced += ' ';
    } else {
      spaced += c;
    }
  }
  std::istringstream words(spaced);
  for (std::string word; words >> word;) {
    if (word == "const" || word == "volatile" || word == "struct" || word == "union" || word == "enum") continue;
    if (!text.base.empty()) text.base += ' ';
    text.base += word;
  }
  return text;
}

bool isOpaquePointerName(std::string_view base) {
  return base == "gpointer" || base == "gconstpointer" || base == "void";
}

bool isCharName(std::string_view base) {
  return base == "gchar" || base == "char" || base == "guchar" || base == "unsigned char" || base == "signed char";
}

bool isBoolName(std::string_view base) { return base == "_Bool" || base == "bool"; }

bool cTypeIsPointer(std::string_view cType) {
  const CTypeText c = splitCType(cType);
  return c.stars > 0 || c.base == "gpointer" || c.base == "gconstpointer";
}

}  // namespace corvane::gir
