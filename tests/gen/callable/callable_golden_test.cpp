// Whole wrappers of installed GLib and GObject entries, character for
// character.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gen/callable_fixture.h"
#include "codegen/symbol_naming.h"
#include "gen/callable/callable.h"
#include "gen/types/method.h"
#include "util/files.h"

namespace corvane::gen::callable_testing {
namespace {

std::string expected(const std::string& file) {
  return util::utf8ReadFile(std::string(CORVANE_FIXTURES) + "/gen/" + file);
}

std::string functionWrapper(const std::string& ns, const std::string& name) {
  const RealNamespace& real = realNamespace(ns);
  const gir::Function& f = realFunction(real, name);
  return generateIn(real, ns + ".Functions",
                    [&](CodeGen& cg) { genCCallableWrapper(cg, Name{ns, name}, f.fnSymbol, f.fnCallable); });
}

class FunctionWrapperGolden : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(FunctionWrapperGolden, MatchesTheExpectedText) {
  const auto [name, file] = GetParam();
  EXPECT_EQ(functionWrapper("GLib", name), expected(file));
}

INSTANTIATE_TEST_SUITE_P(GLib, FunctionWrapperGolden,
                         testing::Values(std::pair{"strv_length", "strv_length.txt"},
                                         std::pair{"get_user_name", "get_user_name.txt"},
                                         std::pair{"file_get_contents", "file_get_contents.txt"},
                                         std::pair{"idle_add", "idle_add.txt"},
                                         std::pair{"datalist_foreach", "datalist_foreach.txt"}));

TEST(MethodWrapperGolden, ObjectGetvShiftsItsLengthIndex) {
  const RealNamespace& real = realNamespace("GObject");
  const Name object{"GObject", "Object"};
  const gir::Object& o = real.main.at(object).as<load::APIObject>()->value;
  const auto m = std::find_if(o.objMethods.begin(), o.objMethods.end(),
                              [](const gir::Method& x) { return x.methodName.name == "getv"; });
  ASSERT_NE(m, o.objMethods.end());
  const gir::Callable adjusted = adjustMethodCallable(object, *m, false);
  const std::string text = generateIn(real, "GObject.Objects.Object", [&](CodeGen& cg) {
    genCCallableWrapper(cg, Name{"GObject", "Object_getv"}, m->methodSymbol, adjusted);
  });
  EXPECT_EQ(text, expected("object_getv.txt"));
}

TEST(DynamicWrapperGolden, TakesTheFunctionPointerFirst) {
  const RealNamespace& real = realNamespace("GLib");
  const Name name{"GLib", "CompareDataFunc"};
  const gir::Callback& cb = real.main.at(name).as<load::APICallback>()->value;
  const std::string text = generateIn(real, "GLib.Callbacks", [&](CodeGen& cg) {
    genDynamicCallableWrapper(cg, name, codegen::callbackCType(codegen::upperName(name)), cb.cbCallable);
  });
  EXPECT_EQ(text, expected("compare_data_func_dynamic.txt"));
}

}  // namespace
}  // namespace corvane::gen::callable_testing
