// One input is the GIR file of one namespace, read as `corvane` reads a file:
// the UTF-8 check, the XML layer, the namespace selection and walk, the
// aliases, then every declaration parsed, as the loader does for a document
// without includes. Nothing reaches typelibs. Errors that end the run are
// expected (see fuzz_input.h).
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "gir/alias.h"
#include "gir/xml.h"
#include "load/api.h"
#include "util/utf8.h"

namespace {

using namespace corvane;

void loadDocument(std::string_view bytes) {
  // The command ends the run on a file that is not UTF-8 before parsing it.
  if (util::validateUtf8(bytes)) return;
  const auto document = gir::parseXml(bytes, "fuzz.gir");
  if (!document.ok()) return;
  const gir::Document& doc = document.value();

  load::GIRInfoParse parse = load::parseGIRDocument(std::make_shared<const gir::AliasMap>(), *doc.root);
  const auto ns = load::selectGIRNamespace(parse);
  if (!ns.ok()) return;
  const std::vector<load::GIRDeclaration> declarations = load::walkGIRNamespace(ns.value());
  parse.girIPAliases = std::make_shared<const gir::AliasMap>(gir::documentListAliases(doc));
  std::vector<std::pair<gir::Name, load::API>> entries;
  for (const auto& declaration : declarations)
    entries.push_back(load::parseGIRDeclaration(parse, ns.value(), declaration));
  load::girCTypeMap(declarations, entries);
  for (const gir::Unnamed& u : load::unnamedFunctions(ns.value())) (void)gir::describeUnnamed(u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::runInput(data, size, loadDocument);
}
