// Whole wrappers of installed GLib and GObject entries, character for
// character.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gen/callable_fixture.h"
#include "codegen/symbol_naming.h"
#include "gen/callable/callable.h"
#include "gen/types/method.h"
#include "common/golden.h"

namespace corvane::gen::callable_testing {
namespace {

// Compares a wrapper with its golden file under fixtures/gen.
void expectWrapper(const std::string& text, const std::string& file) { test_common::expectGolden("gen/" + file, text); }

// Looks up the named function in the installed namespace and generates its C wrapper inside the
// ns.Functions module, returning the text.
std::string functionWrapper(const std::string& ns, const std::string& name) {
  const RealNamespace& real = realNamespace(ns);
  const gir::Function& f = realFunction(real, name);
  return generateIn(real, ns + ".Functions",
                    [&](CodeGen& cg) { genCCallableWrapper(cg, Name{ns, name}, f.fnSymbol, f.fnCallable); });
}

// A GLib function and the file of its wrapper.
struct GoldenFunction {
  // The GLib function name, which is also what PrintTo shows as the parameter name.
  const char* name;
  // The file name under fixtures/gen that holds the expected wrapper.
  const char* file;
  friend void PrintTo(const GoldenFunction& g, std::ostream* os) { *os << g.name; }
};

class InstalledFunctionWrapper : public testing::TestWithParam<GoldenFunction> {};

TEST_P(InstalledFunctionWrapper, MatchesItsGoldenFile) {
  expectWrapper(functionWrapper("GLib", GetParam().name), GetParam().file);
}

// Each GLib function is compared with its own golden file, one test instance per entry.
INSTANTIATE_TEST_SUITE_P(GLib, InstalledFunctionWrapper,
                         testing::Values(GoldenFunction{"utf8_strlen", "utf8_strlen.txt"},
                                         GoldenFunction{"get_user_name", "get_user_name.txt"},
                                         GoldenFunction{"file_get_contents", "file_get_contents.txt"},
                                         GoldenFunction{"idle_add", "idle_add.txt"},
                                         GoldenFunction{"dataset_foreach", "dataset_foreach.txt"}));

// The method is first turned into a callable by adjustMethodCallable for Object and then wrapped;
// the golden file fixes the resulting length handling of getv character for character.
TEST(InstalledMethodWrapper, ObjectGetvShiftsItsLengthIndex) {
  const RealNamespace& real = realNamespace("GObject");
  const Name object{"GObject", "Object"};
  const gir::Object& o = real.main.at(object).as<load::APIObject>()->value;
  // Finds getv by its GIR name; the ASSERT stops the test before an end iterator could be
  // dereferenced.
  const auto m = std::find_if(o.objMethods.begin(), o.objMethods.end(),
                              [](const gir::Method& x) { return x.methodName.name == "getv"; });
  ASSERT_NE(m, o.objMethods.end());
  const gir::Callable adjusted = adjustMethodCallable(object, *m, false);
  const std::string text = generateIn(real, "GObject.Objects.Object", [&](CodeGen& cg) {
    genCCallableWrapper(cg, Name{"GObject", "Object_getv"}, m->methodSymbol, adjusted);
  });
  expectWrapper(text, "object_getv.txt");
}

// Wraps the CompareDataFunc callback as a dynamic wrapper inside GLib.Callbacks. Its C type name
// is derived from the upper-cased name, and the golden file fixes the FunPtr as the first
// parameter.
TEST(InstalledDynamicWrapper, TakesTheFunctionPointerFirst) {
  const RealNamespace& real = realNamespace("GLib");
  const Name name{"GLib", "CompareDataFunc"};
  const gir::Callback& cb = real.main.at(name).as<load::APICallback>()->value;
  const std::string text = generateIn(real, "GLib.Callbacks", [&](CodeGen& cg) {
    genDynamicCallableWrapper(cg, name, codegen::callbackCType(codegen::upperName(name)), cb.cbCallable);
  });
  expectWrapper(text, "compare_data_func_dynamic.txt");
}

}  // namespace
}  // namespace corvane::gen::callable_testing
