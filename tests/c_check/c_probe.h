// The C compiler's view of a namespace's headers: its layout probe (a
// program built by gcc that prints sizes, offsets and field classes), its
// declarations (clang's AST dump of a file that includes the headers), and
// the signals that g_signal_query reports for its types. Each probe is
// written into a working folder and compiled once; a probe whose source and
// compiler command (with the headers' flags) have not changed since its
// output was saved, nor the headers it read, is not compiled again.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "c_check/c_decls.h"

namespace corvane::c_check {

// What the probes compile with: the namespace's c:include headers and the
// flags of its pkg-config packages, with what the test adds. `skipReason` is
// set when they cannot be had.
struct Headers {
  std::vector<std::string> defines;  // macros defined before the includes
  std::vector<std::string> includes;
  std::vector<std::string> cflags;
  std::string skipReason;
};

// The c:include names of a GIR file, in order.
std::vector<std::string> girCIncludes(const std::string& girPath);

// What the test changes in a namespace's headers where its GIR names too few
// of them, or names them as no installed file has them.
struct HeaderChanges {
  std::vector<std::string> defines = {};       // macros defined before the includes
  std::vector<std::string> includes = {};      // after the c:includes
  std::vector<std::string> dropIncludes = {};  // c:includes left out
  std::vector<std::string> folders = {};       // -I folders, in front of the packages' flags
  std::vector<std::string> packages = {};      // pkg-config packages beyond the GIR's
};

// The headers of a namespace from its GIR file, its packages (pkg-config
// --cflags of all of them) and the test's changes.
Headers namespaceHeaders(const std::string& girPath, const std::vector<std::string>& packages,
                         const HeaderChanges& changes = {});

// One question for the layout probe: the size of `cType`, or with a field,
// its offset, size and class in `cType`.
struct LayoutQuestion {
  std::string cType;
  std::string field;  // "" for the size of the type
};

struct LayoutAnswer {
  int64_t size = -1;    // sizeof the type, or of the field
  int64_t offset = -1;  // a field's offset
  // A field's class as gcc's __builtin_classify_type gives it: 1 integer
  // (also enum and bool), 5 pointer (also an array, whose size then differs
  // from a pointer's), 8 real, 12 record, 13 union.
  int typeClass = -1;
  std::string error;  // what the compiler said when it rejected the question
};

// The answers in the order of the questions, or the reason why the headers
// do not compile (the namespace is then skipped).
struct LayoutResult {
  std::vector<LayoutAnswer> answers;
  std::string headerError;
};

LayoutResult runLayoutProbe(const std::string& dir, const Headers& headers,
                            const std::vector<LayoutQuestion>& questions);

// The declarations of the headers, with one extra variable per expression:
// `__typeof__(expression) corvane_probe_<i>;` (rejected ones are absent).
struct DeclResult {
  CDecls decls;
  std::string headerError;
  std::vector<std::string> rejected;  // per expression: the compiler's message, or ""
};

DeclResult runDeclProbe(const std::string& dir, const Headers& headers, const std::vector<std::string>& typeofs);

// A signal as g_signal_query describes it: classes "v", "i8", "i32", "i64",
// "f", "d", "p".
struct SignalQuery {
  std::string result;
  std::vector<std::string> params;
};

struct SignalResult {
  // By the GIR name of the type, then by signal name (with hyphens).
  std::map<std::string, std::map<std::string, SignalQuery>> types;
  // Types that could not be queried, with the reason.
  std::map<std::string, std::string> skipped;
  std::string error;  // the helper could not run at all
};

SignalResult runSignalProbe(const std::string& helper, const std::string& ns, const std::string& version);

}  // namespace corvane::c_check
