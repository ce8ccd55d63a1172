// Times the documentation parser: every documentation text of a GIR file, and
// texts that a parser without its scan caches would read quadratically, at
// doubling sizes (linear work doubles the time, quadratic work quadruples it).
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: corvane_doc_bench GIR-FILE\n");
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
