#include "codegen/project_info.h"

#include "codegen/lgpl_body.h"

namespace corvane::codegen {

// The kept text is lines 1 to 456 of the published licence; a copy that lost
// its form feeds or gained carriage returns would not have this length.
static_assert(kLgplBody.size() == 24436, "LGPL-2.1.txt is not the licence body");

std::string packageIndexPage(std::string_view package) {
  std::string page(packageIndexSite);
  page += "/package/";
  page += package;
  return page;
}

std::string licenseText(std::string_view name) {
  const std::string n(name);
  std::string text;
  text += "The " + n + " library and included works are provided under the terms of the\n";
  text += "GNU Library General Public License (LGPL) version 2.1 with the following\n";
  text += "exception:\n";
  text += "\n";
  text += "Static linking of applications or any other source to the " + n + " library\n";
  text += "does not constitute a modified or derivative work and does not require\n";
  text += "the author(s) to provide source code for said work, to link against the\n";
  text += "shared " + n + " libraries, or to link their applications against a\n";
  text += "user-supplied version of " + n + ". If you link applications to a modified\n";
  text += "version of " + n + ", then the changes to " + n + " must be provided under the\n";
  text += "terms of the LGPL.\n";
  text += "\n";
  text += std::string(76, '-') + "\n";
  text += "\n";
  text += kLgplBody;
  return text;
}

}  // namespace corvane::codegen
