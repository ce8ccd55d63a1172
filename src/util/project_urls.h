// Web addresses of the project, shown in generated headers and documentation
// and in the request to report internal errors.
#pragma once

namespace corvane::util {

inline constexpr const char* kHomepage = "https://github.com/corvane/corvane";
inline constexpr const char* kIssueTracker = "https://github.com/corvane/corvane/issues";
// How overloaded names (attributes, methods, signals) work in the generated
// bindings; linked from the documentation of generated accessors.
inline constexpr const char* kOverloadingDocs = "https://github.com/corvane/corvane/wiki/Overloading";

}  // namespace corvane::util
