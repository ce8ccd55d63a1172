// Times the documentation parser: every documentation text of a GIR file, and
// texts that a parser without its scan caches would read quadratically, at
// doubling sizes (linear work doubles the time, quadratic work quadruples it).
// With --nested it parses one deeply nested list instead, for a caller that
// measures the peak memory of the process (scripts/bench-doc-nesting.sh).
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "doc/gtk_doc_parser.h"
#include "gir/gir_xml.h"
#include "gir/xml.h"
#include "util/errors.h"
#include "util/files.h"

namespace {

using namespace corvane;

void collectDocs(const gir::Element& e, std::vector<std::string>& docs) {
  const std::string& kind = gir::localName(e);
  if (kind == "doc" || kind == "doc-deprecated") docs.push_back(gir::getElementContent(e).value_or(""));
  for (const auto& child : gir::subelements(e)) collectDocs(*child, docs);
}

// The best of `runs` timings of the action, in seconds.
double best(int runs, const std::function<void()>& action) {
  double bestTime = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    action();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    bestTime = std::min(bestTime, took.count());
  }
  return bestTime;
}

std::string repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A list nested `depth` deep, one item per level, each line indented one
// space more than the one before ("- x" or "1. x"); the innermost item's line
// goes on with `lineBytes` letters.
std::string nestedList(bool numbered, size_t depth, size_t lineBytes) {
  const std::string label = numbered ? "1. x" : "- x";
  std::string text;
  for (size_t i = 0; i < depth; ++i) {
    if (i > 0) text += '\n';
    text.append(i, ' ');
    text += label;
  }
  text.append(lineBytes, 'x');
  return text;
}

size_t tokenCount(const codegen::GtkDoc& doc) {
  size_t n = doc.tokens.size();
  for (const auto& token : doc.tokens) {
    if (const auto* list = token.as<codegen::UnnumberedList>())
      for (const auto& item : list->items) n += tokenCount(item);
    if (const auto* list = token.as<codegen::NumberedList>())
      for (const auto& item : list->items) n += tokenCount(item.second);
  }
  return n;
}

// Parses one nested list and reports its size, the time taken and the outcome
// (the number of tokens, or the length of the fatal message).
int nestedCase(const char* kind, const char* depth, const char* lineBytes) {
  const std::string text = nestedList(std::string_view(kind) == "numbered", std::stoul(depth), std::stoul(lineBytes));
  const auto start = std::chrono::steady_clock::now();
  std::string outcome;
  try {
    outcome = std::to_string(tokenCount(doc::parseGtkDoc(text))) + " tokens";
  } catch (const util::FatalError& e) {
    outcome = "fatal error of " + std::to_string(e.text().size()) + " bytes: " + e.text().substr(0, 60) + "...";
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%s list, %s levels, %zu bytes: %.3f s, %s\n", kind, depth, text.size(), took.count(),
              outcome.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string_view(argv[1]) == "--nested") return nestedCase(argv[2], argv[3], argv[4]);
  if (argc != 2) {
    std::fprintf(stderr,
                 "Usage: corvane_doc_bench GIR-FILE\n"
                 "       corvane_doc_bench --nested unnumbered|numbered DEPTH LINE-BYTES\n");
    return 2;
  }
  try {
    const auto xml = gir::parseXml(util::utf8ReadFile(argv[1]), argv[1]);
    if (!xml.ok()) {
      std::fprintf(stderr, "%s\n", xml.error().c_str());
      return 1;
    }
    std::vector<std::string> docs;
    collectDocs(*xml.value().root, docs);
    size_t bytes = 0;
    for (const auto& d : docs) bytes += d.size();
    const double all = best(5, [&] {
      for (const auto& d : docs) doc::parseGtkDoc(d);
    });
    std::printf("%s: %zu docs, %.1f MiB, parsed in %.3f s (best of 5; target: well under 1 s)\n", argv[1],
                docs.size(), bytes / 1048576.0, all);

    struct Piece {
      const char* name;
      std::string piece;
      std::string end;
    };
    const std::vector<Piece> pieces = {{"line feeds", "\n", "x"},
                                       {"unclosed \"<!--\" after words", "x<!--", ""},
                                       {"unclosed \"[\"", "[", ""},
                                       {"unclosed \"```\" lines", "```x\na", ""},
                                       {"list items with a late lenient failure", "- a\nd\n", "- a\n  b\n"}};
    std::printf("%-42s %10s %10s %10s %8s\n", "adversarial text", "n", "time (s)", "time 2n", "ratio");
    for (const auto& [name, piece, end] : pieces) {
      const size_t n = 20000;
      const std::string once = repeated(piece, n) + end, twice = repeated(piece, 2 * n) + end;
      const double t1 = best(3, [&] { doc::parseGtkDoc(once); });
      const double t2 = best(3, [&] { doc::parseGtkDoc(twice); });
      std::printf("%-42s %10zu %10.4f %10.4f %8.2f\n", name, n, t1, t2, t2 / t1);
    }
    std::printf("ratio near 2: linear; near 4: quadratic\n");
  } catch (const util::FatalError& e) {
    std::fprintf(stderr, "%s\n", e.text().c_str());
    return 1;
  }
  return 0;
}
