/*
 * Builds the documentation text shared by generated accessors and signal functions: the caller's
 * sentence, a link labelled "overloading", and the example inside an "@" code block.
 */
#include "gen/types/overloaded_doc.h"

#include "util/project_urls.h"

namespace corvane::gen {

std::string overloadedEquivalentDoc(std::string_view sentence, std::string_view example) {
  return std::string(sentence) + "\nWhen <" + util::kOverloadingDocs +
         " overloading> is enabled, this is equivalent to\n\n@\n" + std::string(example) + "\n@\n";
}

}  // namespace corvane::gen
