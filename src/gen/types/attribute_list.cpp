/*
 * Emits the type-level attribute list of a type. Each entry becomes a promoted tuple text, and the
 * texts are joined into one list type that is declared with its instances inside an overloading
 * conditional.
 */
#include "gen/types/attribute_list.h"

#include "util/text.h"

namespace corvane::gen {

std::string attrListEntryText(const AttrListEntry& entry) {
  return "'(\"" + entry.label + "\", " + entry.infoType + ")";
}

void genAttributeList(codegen::CodeGen& cg, const std::string& typeName, const std::vector<AttrListEntry>& entries) {
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (const AttrListEntry& entry : entries) texts.push_back(attrListEntryText(entry));
  const std::string listType = typeName + "AttributeList";
  cg.cppIf(codegen::CPPOverloading{}, [&] {
    cg.line("instance O.HasAttributeList " + typeName);
    cg.line("type instance O.AttributeList " + typeName + " = " + listType);
    // With entries ("a", AInfo) and ("b", BInfo) for Foo this gives type FooAttributeList = ('[
    // '("a", AInfo), '("b", BInfo)] :: [(Symbol, DK.Type)]); no entries gives '[ ].
    cg.line("type " + listType + " = ('[ " + util::joinWith(", ", texts) + "] :: [(Symbol, DK.Type)])");
  });
}

}  // namespace corvane::gen
