// Web addresses of the project, shown in generated headers and in the request
// to report internal errors.
#pragma once

namespace corvane::util {

inline constexpr const char* kHomepage = "https://github.com/corvane/corvane";
inline constexpr const char* kIssueTracker = "https://github.com/corvane/corvane/issues";

}  // namespace corvane::util
