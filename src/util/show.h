// Textual forms of values, written the way a derived Haskell `show` writes
// them: error texts and generated comments embed these forms, so they are part
// of the output. Each type turns its value into a small Show tree (toShow,
// found by argument-dependent lookup); showOneLine writes the one-line form
// and showPretty lays the same tree out over several lines.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::util {

class Show {
 public:
  enum class Kind {
    Atom,    // printed as it stands: True, TUTF8, 42; parenthesised at
             // precedence 11 only when it is a negative number
    String,  // a quoted, escaped text
    Con,     // a constructor applied to positional arguments
    Record,  // a constructor with named fields
    List,
    Tuple,
  };

  static Show atom(std::string text);
  static Show string(std::string text);
  static Show con(std::string name, std::vector<Show> args = {});
  static Show record(std::string name, std::vector<std::pair<std::string, Show>> fields);
  static Show list(std::vector<Show> items);
  static Show tuple(std::vector<Show> items);

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  const std::vector<Show>& children() const { return children_; }
  const std::vector<std::string>& fieldNames() const { return fieldNames_; }

  // Whether the form must be enclosed in parentheses at precedence 11.
  bool needsParens() const;

 private:
  Kind kind_ = Kind::Atom;
  std::string text_;
  std::vector<Show> children_;
  std::vector<std::string> fieldNames_;
};

// The one-line form at precedence 0 (prec 11: argument of a constructor).
std::string showOneLine(const Show& s, int prec = 0);

// The same tokens laid out over lines of at most about 80 columns: a node that
// fits stays on one line; otherwise a constructor puts each argument on a line
// of its own, two columns in; a record puts "{ field = value" and ", field =
// value" lines two columns in and closes with "}"; lists and tuples do the
// same with "[", "(" and ","; a parenthesised argument that does not fit
// opens with "( " and closes with ")" on a line of its own.
std::string showPretty(const Show& s);

// A text as a string literal of the generated language: "\"", escapes, "\"".
std::string quoteString(std::string_view text);

// Basic instances. Overloads for the system's own types live beside them.
inline Show toShow(bool b) { return Show::atom(b ? "True" : "False"); }
inline Show toShow(int64_t n) { return Show::atom(std::to_string(n)); }
inline Show toShow(int n) { return Show::atom(std::to_string(n)); }
inline Show toShow(uint64_t n) { return Show::atom(std::to_string(n)); }
inline Show toShow(unsigned n) { return Show::atom(std::to_string(n)); }
inline Show toShow(const std::string& s) { return Show::string(s); }
inline Show toShow(std::string_view s) { return Show::string(std::string(s)); }
inline Show toShow(const char* s) { return Show::string(s); }
inline Show toShow(const Show& s) { return s; }

template <class T>
Show toShow(const std::vector<T>& xs);
template <class T>
Show toShow(const std::optional<T>& x);
template <class A, class B>
Show toShow(const std::pair<A, B>& p);
template <class K, class V, class C>
Show toShow(const std::map<K, V, C>& m);
template <class T, class C>
Show toShow(const std::set<T, C>& s);

template <class T>
Show toShow(const std::vector<T>& xs) {
  std::vector<Show> items;
  items.reserve(xs.size());
  for (const auto& x : xs) items.push_back(toShow(x));
  return Show::list(std::move(items));
}

template <class T>
Show toShow(const std::optional<T>& x) {
  if (!x) return Show::con("Nothing");
  return Show::con("Just", {toShow(*x)});
}

template <class A, class B>
Show toShow(const std::pair<A, B>& p) {
  return Show::tuple({toShow(p.first), toShow(p.second)});
}

// Maps and sets print as their list of entries behind "fromList".
template <class K, class V, class C>
Show toShow(const std::map<K, V, C>& m) {
  std::vector<Show> items;
  for (const auto& [k, v] : m) items.push_back(Show::tuple({toShow(k), toShow(v)}));
  return Show::con("fromList", {Show::list(std::move(items))});
}

template <class T, class C>
Show toShow(const std::set<T, C>& s) {
  std::vector<Show> items;
  for (const auto& x : s) items.push_back(toShow(x));
  return Show::con("fromList", {Show::list(std::move(items))});
}

// The one-line textual form of any value with a toShow.
template <class T>
std::string tshow(const T& value) {
  return showOneLine(toShow(value));
}

template <class T>
std::string ppShow(const T& value) {
  return showPretty(toShow(value));
}

}  // namespace corvane::util
