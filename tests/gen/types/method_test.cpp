/*
 * Tests the method and function generators. adjustMethodCallable rewrites a method's callable for
 * its wrapper: it turns the instance argument into an input, adds one to the argument indices,
 * which are declared without the instance, and gives owned constructors the owner as their result.
 * Indices past the declared arguments end the run. The other tests cover
 * isNamespaceFunctionSymbol, genMethod's output, exports and errors, and genFunction for wrapped,
 * failed, moved and keyword-named functions.
 */
#include "gen/types/method.h"

#include <gtest/gtest.h>

#include <limits>

#include "gen/fixups.h"
#include "gen/types/function.h"
#include "gen/module_fixture.h"
#include "util/errors.h"

namespace corvane::gen {
namespace {

using namespace module_testing;
using gir::Arg;
using gir::Direction;
using gir::MethodType;
using gir::Type;

// A C array of int whose length is the argument at lengthIndex; -1 means there is no length
// argument.
Type cArray(int64_t lengthIndex) { return gir::TCArray{false, -1, lengthIndex, gir::basic(gir::BasicType::TInt)}; }

// Arguments built here may be null. Closure and destroy default to -1, which adjustMethodCallable
// leaves unchanged.
Arg arg(std::string name, Type type, Direction direction = Direction::DirectionIn, int64_t closure = -1,
        int64_t destroy = -1) {
  return Arg{std::move(name), std::move(type), std::nullopt, direction, true, {}, gir::Scope::ScopeTypeInvalid,
             closure, destroy, false, false, gir::Transfer::TransferNothing};
}

TEST(AdjustMethodCallable, OrdinaryMethodsCountTheInstanceArgument) {
  const Type intType = gir::basic(gir::BasicType::TInt);
  const Type nested = gir::TGList{Type(cArray(0))};
  // Declared indices count from the first argument after the instance. With self in slot 0, index
  // 1 of data means n, which sits at slot 2.
  const gir::Callable declared = callable(
      {arg("self", gir::interfaceType("T", "Foo"), Direction::DirectionOut), arg("data", cArray(1)),
       arg("n", intType), arg("cb", intType, Direction::DirectionIn, 0, 1), arg("z", cArray(-1)), arg("l", nested)},
      cArray(2));
  const gir::Method m = method(nm("T", "set"), "t_foo_set", MethodType::OrdinaryMethod, declared);
  const gir::Callable adjusted = adjustMethodCallable(nm("T", "Foo"), m, false);

  // Expected shifts: data's length 1→2, cb's closure 0→1 and destroy 1→2, and the result's length
  // 2→3. z keeps -1, and the array nested inside l's list keeps 0.
  gir::Callable expected = declared;
  expected.args[0].direction = Direction::DirectionIn;  // nullability kept
  expected.args[1].argType = cArray(2);
  expected.args[3].argClosure = 1;
  expected.args[3].argDestroy = 2;
  expected.returnType = cArray(3);
  EXPECT_EQ(adjusted, expected);
  EXPECT_TRUE(adjusted.args[0].mayBeNull);
  // A method with no arguments gets no instance argument added.
  EXPECT_EQ(adjustMethodCallable(nm("T", "Foo"), method(nm("T", "x"), "x", MethodType::OrdinaryMethod), false).args,
            std::vector<Arg>{});
}

TEST(AdjustMethodCallable, IndicesThatNameNoDeclaredArgumentEndTheRunUnshifted) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  const Type intType = gir::basic(gir::BasicType::TInt);
  struct Case {
    gir::Callable declared;
    std::string message;
  };
  const auto self = arg("self", gir::interfaceType("T", "Foo"));
  // Each message gives the index as declared, not shifted, and counts the arguments without the
  // instance.
  const std::vector<Case> cases = {
      // Equal to the count of declared arguments: one past the last.
      {callable({self, arg("n", intType), arg("cb", intType, Direction::DirectionIn, 2)}),
       "t_foo_set: closure of argument \"cb\" index 2 names no argument (the method has 2 besides the instance)"},
      {callable({self, arg("cb", intType, Direction::DirectionIn, kMax)}),
       "t_foo_set: closure of argument \"cb\" index 9223372036854775807 names no argument (the method has 1 "
       "besides the instance)"},
      {callable({self, arg("cb", intType, Direction::DirectionIn, 0, kMax)}),
       "t_foo_set: destroy of argument \"cb\" index 9223372036854775807 names no argument (the method has 1 "
       "besides the instance)"},
      {callable({self, arg("data", cArray(kMax))}),
       "t_foo_set: array length of argument \"data\" index 9223372036854775807 names no argument (the method has "
       "1 besides the instance)"},
      {callable({self, arg("n", intType)}, cArray(kMax)),
       "t_foo_set: array length of the result index 9223372036854775807 names no argument (the method has 1 "
       "besides the instance)"},
      {callable({}, cArray(0)),
       "t_foo_set: array length of the result index 0 names no argument (the method has 0 besides the instance)"},
  };
  // The C-type reading runs first and leaves such indices to the generators.
  const auto readCTypes = [](const gir::Method& m) {
    // The method is placed on a record and run through fixCTypes, then read back.
    // adjustMethodCallable thus gets it in the form that pass leaves, with the bad indices still
    // in place.
    gir::Struct foo = record();
    foo.structMethods = {m};
    codegen::APIMap apis;
    apis.emplace(nm("T", "Foo"), load::APIStruct{foo});
    const APIEntry fixed = fixCTypes(nm("T", "Foo"), load::APIStruct{foo}, apis);
    return std::get<load::APIStruct>(fixed.second.v).value.structMethods.front();
  };
  for (const Case& c : cases) {
    const gir::Method m = readCTypes(method(nm("T", "set"), "t_foo_set", MethodType::OrdinaryMethod, c.declared));
    // The expected text is the message after util::terrorText has formatted it.
    EXPECT_EQ(fatalText([&] { adjustMethodCallable(nm("T", "Foo"), m, false); }), util::terrorText(c.message));
  }
  // Indices below -1 are left to the wrapper's own check.
  const gir::Method negative =
      method(nm("T", "set"), "t_foo_set", MethodType::OrdinaryMethod, callable({self, arg("data", cArray(-5))}));
  // -5 is neither shifted nor an error here.
  EXPECT_EQ(adjustMethodCallable(nm("T", "Foo"), negative, false).args[1].argType, cArray(-5));
}

// Neither constructors nor member functions shift indices: label's length 0 stays 0 in every case.
TEST(AdjustMethodCallable, ConstructorsAndMemberFunctions) {
  const gir::Callable declared = callable({arg("label", cArray(0))}, gir::interfaceType("Gtk", "Widget"));
  const gir::Method ctor = method(nm("Gtk", "new"), "gtk_button_new", MethodType::Constructor, declared);
  gir::Callable owning = declared;
  owning.returnType = gir::interfaceType("Gtk", "Button");
  // With the flag true, the constructor's declared Widget result becomes the owner, Button.
  EXPECT_EQ(adjustMethodCallable(nm("Gtk", "Button"), ctor, true), owning);
  EXPECT_EQ(adjustMethodCallable(nm("Gtk", "Button"), ctor, false), declared);
  const gir::Method member = method(nm("Gtk", "f"), "gtk_button_f", MethodType::MemberFunction, declared);
  // A member function keeps its declared result even with the flag true.
  EXPECT_EQ(adjustMethodCallable(nm("Gtk", "Button"), member, true), declared);
}

TEST(IsNamespaceFunctionSymbol, OnlyLoadedFunctionsThatAreNotMoved) {
  APIMap apis;
  apis.emplace(nm("T", "f"), load::APIFunction{function("t_f")});
  apis.emplace(nm("T", "g"), load::APIFunction{function("t_g", "Other.g")});
  apis.emplace(nm("T", "C"), load::APIStruct{record()});
  auto is = [&](std::string symbol) {
    // evalCodeGen returns a pair; only the first element, the predicate's result, is used.
    return codegen::evalCodeGen(testConfig("T"), apis, codegen::ModulePath{},
                                [&](CodeGen& cg) { return isNamespaceFunctionSymbol(cg, symbol); })
        .first;
  };
  EXPECT_TRUE(is("t_f"));
  // t_g is loaded but moved to Other.g, so it does not count.
  EXPECT_FALSE(is("t_g"));
  EXPECT_FALSE(is("t_f2"));
  // A symbol must match exactly: "t_", a prefix of the loaded symbols, is rejected, and so is the
  // unloaded t_f2. The record C is never a match.
  EXPECT_FALSE(is("t_"));
}

TEST(GenMethod, MarkersWrapperExportAndMethodInformation) {
  APIMap apis;
  apis.emplace(nm("T", "Foo"), load::APIStruct{record()});
  const gir::Method m = method(nm("T", "get_all"), "t_foo_get_all", MethodType::MemberFunction);
  const ModuleInfo out = genIn(apis, nm("T", "Foo"), [&](CodeGen& cg) { genMethod(cg, nm("T", "Foo"), m); });
  const std::string t = text(out);
  // The output opens with two marker comments giving the method name and its method type, and ends
  // with an empty overloading block.
  EXPECT_TRUE(t.starts_with("-- method Foo::get_all\n-- method type : MemberFunction\n")) << t;
  EXPECT_TRUE(contains(t, "foreign import ccall \"t_foo_get_all\" t_foo_get_all :: \n")) << t;
  EXPECT_TRUE(t.ends_with("#if defined(ENABLE_OVERLOADING)\n#endif\n\n")) << t;
  ASSERT_EQ(out.moduleExports.size(), 1u);
  // The export goes into the method section, under the subsection "getAll", with the wrapper name
  // "fooGetAll", which adds the owner's name to the method name.
  EXPECT_EQ(out.moduleExports[0],
            (codegen::Export{codegen::ExportSymbol{codegen::NamedSubsection{codegen::NamedSection::MethodSection,
                                                                            "getAll"}},
                             "fooGetAll",
                             {}}));
  // Methods add nothing to the boot file.
  EXPECT_TRUE(out.bootCode.empty());
}

TEST(GenMethod, ErrorsTravelToTheCaller) {
  APIMap apis;
  apis.emplace(nm("T", "Foo"), load::APIStruct{record()});
  const gir::Method m = unresolvable(method(nm("T", "get"), "t_foo_get"));
  // Called directly, genMethod does not catch the failure and turn it into a comment; it reaches
  // genIn as a fatal error.
  EXPECT_EQ(fatalText([&] { genIn(apis, nm("T", "Foo"), [&](CodeGen& cg) { genMethod(cg, nm("T", "Foo"), m); }); }),
            "unwrapCodeGen:: The impossible happened!");
  // The result check runs for every kind of method, before anything else.
  const gir::Method unknown = method(nm("T", "get"), "t_foo_get", MethodType::MemberFunction,
                                     callable({}, gir::interfaceType("T", "Missing")));
  // The missing interface type makes the run fatal, and the message names it.
  EXPECT_TRUE(contains(
      fatalText([&] { genIn(apis, nm("T", "Foo"), [&](CodeGen& cg) { genMethod(cg, nm("T", "Foo"), unknown); }); }),
      "couldn't find API description for T.Missing"));
}

TEST(GenFunction, WrappedFailedAndMovedFunctions) {
  APIMap apis;
  apis.emplace(nm("T", "foo_bar"), load::APIFunction{function("t_foo_bar")});
  auto gen = [&](const gir::Function& f) {
    return genIn(apis, nm("T", "foo_bar"), [&](CodeGen& cg) { genFunction(cg, nm("T", "foo_bar"), f); });
  };

  const ModuleInfo wrapped = gen(function("t_foo_bar"));
  EXPECT_TRUE(text(wrapped).starts_with("-- function foo_bar\n"));
  EXPECT_TRUE(contains(text(wrapped), "foreign import ccall \"t_foo_bar\" t_foo_bar :: \n"));
  // The wrapped function is a single token group followed by an empty line.
  ASSERT_EQ(wrapped.moduleCode.tokens.size(), 2u) << "one group and its empty line";
  ASSERT_EQ(wrapped.moduleExports.size(), 1u);
  // Unlike a method, a function's wrapper name is just the camel-cased name, with no owner prefix.
  EXPECT_EQ(wrapped.moduleExports[0],
            (codegen::Export{codegen::ExportSymbol{codegen::NamedSubsection{codegen::NamedSection::MethodSection,
                                                                            "fooBar"}},
                             "fooBar",
                             {}}));

  gir::Function unresolved = function("t_foo_bar");
  // An unresolvable callable yields the header, a failure marker, an empty line and the unresolved
  // comment, with no exports.
  unresolved.fnCallable.callableResolvable = false;
  const ModuleInfo failed = gen(unresolved);
  EXPECT_EQ(text(failed), "-- function foo_bar\n"
                          "-- XXX Could not generate function foo_bar\n"
                          "\n" +
                              unresolvedComment("t_foo_bar", "T") + "\n");
  EXPECT_TRUE(failed.moduleExports.empty());

  // A function moved to another module generates nothing at all here.
  EXPECT_TRUE(gen(function("t_foo_bar", "Other.foo_bar")).moduleCode.empty());
}

// A namespace function whose Haskell name is a reserved word gets a trailing
// "_" wherever the name is written, and so does an argument named so; the
// C symbol stays.
TEST(GenFunction, KeywordNamesGetATrailingUnderscore) {
  APIMap apis;
  gir::Function f = function("t_default");
  f.fnCallable.args = {Arg{"class", gir::basic(gir::BasicType::TInt), std::nullopt, Direction::DirectionIn, false, {},
                           gir::Scope::ScopeTypeInvalid, -1, -1, false, false, gir::Transfer::TransferNothing}};
  // A UTF8 result makes the wrapper check for an unexpected NULL return, which names the wrapper
  // as "default_".
  f.fnCallable.returnType = gir::basic(gir::BasicType::TUTF8);
  f.fnCallable.callableDeprecated = gir::DeprecationInfo{"1.0", std::nullopt};
  apis.emplace(nm("T", "default"), load::APIFunction{f});
  const ModuleInfo m = genIn(apis, nm("T", "default"), [&](CodeGen& cg) { genFunction(cg, nm("T", "default"), f); });
  const std::string t = text(m);
  EXPECT_TRUE(contains(t, "foreign import ccall \"t_default\" t_default :: \n")) << t;
  EXPECT_TRUE(contains(t, "{-# DEPRECATED default_ ")) << t;
  EXPECT_TRUE(contains(t, "\ndefault_ ::\n")) << t;
  EXPECT_TRUE(contains(t, "\ndefault_ class_ = liftIO $ do\n")) << t;
  EXPECT_TRUE(contains(t, "checkUnexpectedReturnNULL \"default_\" result")) << t;
  EXPECT_EQ(exportSymbols(m), std::vector<std::string>{"default_"});
}

}  // namespace
}  // namespace corvane::gen
