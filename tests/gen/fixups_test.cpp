/*
 * Tests each fix-up of loaded entries on its own and then through the applyAPIFixups chain. The
 * fix-ups covered are: C' prefixes for constant names, the user-data mark on a callback's last
 * self-naming gpointer, closures moved from user data onto the callback, destroy positions dropped
 * where there is no closure, GObject.Object as an interface prerequisite, and property nullability
 * guessed from accessors. Most cases are tables checked one by one, and they compare whole
 * records, so a fix-up that changes any field beyond the expected ones fails. Closure and destroy
 * values are argument indices, with -1 for none.
 */
#include "gen/fixups.h"

#include <gtest/gtest.h>

#include "gen/fixup_builders.h"

namespace corvane::gen {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace fixups_test {
namespace {

using namespace testing;
// Names that the fixtures of other files of the batch define too.
using testing::kPtr;
using testing::unionRecord;
using gir::Property;
using gir::Scope;

// ---- Constant names -------------------------------------------------------------

TEST(FixSymbolNaming, PrefixesEveryConstantNameNotStartingWithAnUpperCaseLetter) {
  // Only a first letter in category Lu keeps the name: the title-case letter, the underscore and
  // the digit get C' prefixed, while the empty name stays as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MAJOR_VERSION", "MAJOR_VERSION"},
      {"\xC3\x89TAT", "\xC3\x89TAT"},  // U+00C9, category Lu
      {"minor", "C'minor"},
      {"_PRIVATE", "C'_PRIVATE"},
      {"2D", "C'2D"},
      {"\xC7\x85X", "C'\xC7\x85X"},  // U+01C5, title case (Lt)
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    const auto [name, api] = fixSymbolNaming(Name{"GLib", in}, constantAPI());
    EXPECT_EQ(name, (Name{"GLib", out})) << in;
    // Only the name changes; the constant's record comes back equal to its input.
    EXPECT_EQ(as<load::APIConst>(api), as<load::APIConst>(constantAPI()));
  }
  // Only constants are renamed.
  EXPECT_EQ(fixSymbolNaming(Name{"GLib", "idle_add"}, functionAPI(callable({}))).first, (Name{"GLib", "idle_add"}));
}

// ---- Callback user data ------------------------------------------------------------

TEST(FixCallbackUserData, MarksOnlyALastGPointerThatNamesItself) {
  struct Case {
    std::vector<Arg> args;
    bool marked;
  };
  // To be marked, the last argument must be a gpointer whose closure is its own index: 1 out of
  // two arguments, or 0 when it is alone.
  const std::vector<Case> cases = {
      {{arg(kInt), arg(kPtr, Scope::ScopeTypeInvalid, 1)}, true},
      {{arg(kPtr, Scope::ScopeTypeInvalid, 0)}, true},
      {{arg(kInt), arg(kPtr, Scope::ScopeTypeInvalid, 0)}, false},   // names another argument
      {{arg(kPtr, Scope::ScopeTypeInvalid, 0), arg(kInt)}, false},   // not the last one
      {{arg(kInt), arg(kUtf8, Scope::ScopeTypeInvalid, 1)}, false},  // not a gpointer
      {{}, false},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    const Callable in = callable(cases[n].args);
    const auto [name, api] = fixCallbackUserData(Name{"GLib", "Func"}, load::APICallback{callbackRecord(in)});
    Callable expected = in;
    // A marked argument has its closure cleared to -1 and its user-data flag set; every other
    // field has to match the input.
    if (cases[n].marked) {
      expected.args.back().argClosure = -1;
      expected.args.back().argCallbackUserData = true;
    }
    EXPECT_EQ(as<load::APICallback>(api).cbCallable, expected) << "case " << n;
  }
}

// ---- Closures and destroy notifiers ------------------------------------------------------

TEST(FixCallableClosures, MovesTheAnnotationFromTheUserDataToTheCallback) {
  // 0: callback, 1: user data naming it, 2: destroy notifier.
  Callable c = callable({arg(kCallbackType, Scope::ScopeTypeNotified, -1, 2), arg(kPtr, Scope::ScopeTypeInvalid, 0),
                         arg(gir::interfaceType("GLib", "DestroyNotify"), Scope::ScopeTypeAsync)});
  // Argument 1 names argument 0, so the callback at 0 gets closure 1, and argument 1 loses its own
  // annotation.
  const Callable fixed = fixCallableClosures(c);
  EXPECT_EQ(positions(fixed), (std::vector<std::pair<int64_t, int64_t>>{{1, 2}, {-1, -1}, {-1, -1}}));
  // Only argClosure changes.
  for (size_t i = 0; i < c.args.size(); ++i) {
    Arg a = fixed.args[i];
    a.argClosure = c.args[i].argClosure;
    // Once the original closure is restored, each argument compares equal, which shows no other
    // field was touched.
    EXPECT_EQ(a, c.args[i]);
  }
  // The callback keeps its destroy notifier since it now has user data.
  EXPECT_EQ(positions(checkCallableDestructors(fixed))[0], (std::pair<int64_t, int64_t>{1, 2}));

  // Without the user-data annotation the callback has no closure position and
  // therefore loses its destroy notifier.
  c.args[1].argClosure = -1;
  EXPECT_EQ(positions(checkCallableDestructors(fixCallableClosures(c)))[0], (std::pair<int64_t, int64_t>{-1, -1}));
}

TEST(FixCallableClosures, RewritesEachArgumentByScopeTypeAndClosureMap) {
  const std::vector<Arg> args = {
      arg(kCallbackType, Scope::ScopeTypeCall),        // 0: named by 2 and 3, the later wins
      arg(kCallbackType, Scope::ScopeTypeInvalid, 2),  // 1: no scope: loses its position
      arg(kPtr, Scope::ScopeTypeInvalid, 0),           // 2: named by 1, but no scope
      arg(kPtr, Scope::ScopeTypeAsync, 0),             // 3: a scoped gpointer records too
      arg(kCallbackType, Scope::ScopeTypeAsync, 2),    // 4: not named: kept as it is
      arg(kCallbackType, Scope::ScopeTypeAsync, 7),    // 5: not named: kept as it is
  };
  // Arguments 2 and 3 both name 0, and 3 comes later, so argument 0 gets closure 3; 1 loses
  // closure 2 for lack of a scope; 2 and 3 lose theirs; no argument names 4 or 5, so they keep 2
  // and 7.
  EXPECT_EQ(positions(fixCallableClosures(callable(args))),
            (std::vector<std::pair<int64_t, int64_t>>{{3, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {2, -1}, {7, -1}}));
}

TEST(CheckCallableDestructors, KeepsADestroyPositionOnlyWithAClosurePosition) {
  const Callable c =
      callable({arg(kCallbackType, Scope::ScopeTypeNotified, -1, 2), arg(kCallbackType, Scope::ScopeTypeNotified, 0, 2),
                arg(kInt, Scope::ScopeTypeAsync), arg(kCallbackType, Scope::ScopeTypeNotified, -1, -1)});
  // Argument 0 has destroy 2 but no closure and loses it, while argument 1 keeps (0, 2); arguments
  // without a destroy stay unchanged.
  EXPECT_EQ(positions(checkCallableDestructors(c)),
            (std::vector<std::pair<int64_t, int64_t>>{{-1, -1}, {0, 2}, {-1, -1}, {-1, -1}}));
}

// The callable whose closure and destroy positions both fix-ups change.
Callable unfixedCallable() {
  // Argument 0 has destroy 2 and gets closure 1 from argument 1's annotation; argument 2 has
  // destroy 1 but no closure, so the check clears it.
  return callable({arg(kCallbackType, Scope::ScopeTypeNotified, -1, 2), arg(kPtr, Scope::ScopeTypeInvalid, 0),
                   arg(kCallbackType, Scope::ScopeTypeAsync, -1, 1)});
}
const std::vector<std::pair<int64_t, int64_t>> kFixedPositions = {{1, 2}, {-1, -1}, {-1, -1}};

TEST(FixClosures, ReachesFunctionsAndTheMethodsOfEveryTypeKind) {
  const Callable fixed = checkCallableDestructors(fixCallableClosures(unfixedCallable()));
  ASSERT_EQ(positions(fixed), kFixedPositions);
  // Applies the closure fix and then the destroy check to one entry, in the chain's order, and
  // returns the rewritten record.
  auto both = [](load::API api) {
    auto e = fixClosures(Name{"T", "X"}, std::move(api));
    return checkClosureDestructors(std::move(e.first), std::move(e.second)).second;
  };
  // Method b has nothing to fix, so it also shows that untouched methods are left as they were.
  const std::vector<Method> methods = {method("a", unfixedCallable()), method("b", callable({}))};
  const std::vector<Method> fixedMethods = {method("a", fixed), method("b", callable({}))};

  EXPECT_EQ(as<load::APIFunction>(both(functionAPI(unfixedCallable()))).fnCallable, fixed);

  gir::Interface i = interfaceRecord();
  i.ifMethods = methods;
  EXPECT_EQ(as<load::APIInterface>(both(load::APIInterface{i})).ifMethods, fixedMethods);

  // An object's signals keep their callables.
  gir::Object o = objectRecord();
  o.objMethods = methods;
  o.objSignals = {gir::Signal{"sig", unfixedCallable(), std::nullopt, false, {}}};
  const gir::Object fo = as<load::APIObject>(both(load::APIObject{o}));
  EXPECT_EQ(fo.objMethods, fixedMethods);
  EXPECT_EQ(fo.objSignals, o.objSignals);

  gir::Struct s = structRecord();
  s.structMethods = methods;
  EXPECT_EQ(as<load::APIStruct>(both(load::APIStruct{s})).structMethods, fixedMethods);

  gir::Union u = unionRecord();
  u.unionMethods = methods;
  EXPECT_EQ(as<load::APIUnion>(both(load::APIUnion{u})).unionMethods, fixedMethods);

  // Callback types are left alone.
  const gir::Callback cb = callbackRecord(unfixedCallable());
  EXPECT_EQ(as<load::APICallback>(both(load::APICallback{cb})), cb);
}

// ---- The chain ------------------------------------------------------------------

TEST(ApplyAPIFixups, RunsTheStepsInOrder) {
  // A renamed constant.
  EXPECT_EQ(applyAPIFixups(Name{"GLib", "macro_x"}, constantAPI()).first, (Name{"GLib", "C'macro_x"}));

  // Closures are fixed before destroy notifiers are checked.
  EXPECT_EQ(
      positions(
          as<load::APIFunction>(applyAPIFixups(Name{"T", "f"}, functionAPI(unfixedCallable())).second).fnCallable),
      kFixedPositions);

  // A callback gets its user data marked, and nothing else: an argument with
  // a closure position and no scope keeps it, as does one with only a destroy
  // position.
  const Callable cbIn =
      callable({arg(kCallbackType, Scope::ScopeTypeInvalid, 1, -1), arg(kCallbackType, Scope::ScopeTypeInvalid, -1, 0),
                arg(kPtr, Scope::ScopeTypeInvalid, 2)});
  // With no scope, argument 0 still keeps closure 1, and argument 1 keeps its lone destroy 0.
  // Argument 2, a last gpointer naming its own index 2, is marked as user data with its closure
  // cleared.
  const Callable cbOut =
      as<load::APICallback>(applyAPIFixups(Name{"T", "Cb"}, load::APICallback{callbackRecord(cbIn)}).second).cbCallable;
  EXPECT_EQ(positions(cbOut), (std::vector<std::pair<int64_t, int64_t>>{{1, -1}, {-1, 0}, {-1, -1}}));
  EXPECT_TRUE(cbOut.args[2].argCallbackUserData);

  // An interface gets GObject.Object and its property nullability guessed.
  gir::Interface i = interfaceRecord({Name{"Gio", "Icon"}});
  Property p{"name",       kUtf8,        {},           std::nullopt,
             std::nullopt, std::nullopt, std::nullopt, gir::Transfer::TransferNothing,
             {},           std::nullopt};
  i.ifProperties = {p};
  Callable getter = callable({arg(gir::interfaceType("T", "I"))}, kUtf8);
  // The getter's nullable result is what gives the property its read guess.
  getter.returnMayBeNull = true;
  i.ifMethods = {method("get_name", getter)};
  const gir::Interface fixed = as<load::APIInterface>(applyAPIFixups(Name{"T", "I"}, load::APIInterface{i}).second);
  // GObject.Object goes in front of the existing prerequisite because the interface has a
  // property.
  EXPECT_EQ(fixed.ifPrerequisites.get(), (std::vector<Name>{{"GObject", "Object"}, {"Gio", "Icon"}}));
  EXPECT_EQ(fixed.ifProperties[0].propReadNullable, std::optional<bool>(true));
}

// ---- GObject detection ------------------------------------------------------------

TEST(DetectGObject, PutsGObjectFirstForInterfacesWithPropertiesOrSignals) {
  const Name gobject{"GObject", "Object"}, other{"Gio", "Initable"};
  const Property prop{"p",          kInt,         {},           std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt, gir::Transfer::TransferNothing,
                      {},           std::nullopt};
  const gir::Signal sig{"changed", callable({}), std::nullopt, false, {}};
  struct Case {
    bool withProperty, withSignal;
    std::vector<Name> before, after;
  };
  // Only interfaces with a property or a signal gain GObject.Object, and it goes first; when it is
  // already listed it is neither moved nor repeated.
  const std::vector<Case> cases = {
      {false, true, {other}, {gobject, other}},
      {true, false, {}, {gobject}},
      {true, true, {other, gobject}, {other, gobject}},
      {false, false, {}, {}},
      {false, false, {other}, {other}},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    gir::Interface i = interfaceRecord(cases[n].before);
    if (cases[n].withProperty) i.ifProperties = {prop};
    if (cases[n].withSignal) i.ifSignals = {sig};
    const auto [name, api] = detectGObject(Name{"T", "I"}, load::APIInterface{i});
    EXPECT_EQ(as<load::APIInterface>(api).ifPrerequisites.get(), cases[n].after) << "case " << n;
  }
}

TEST(DetectGObject, LeavesUnfilledPrerequisitesOfInterfacesWithoutMembersUnread) {
  gir::Interface i = interfaceRecord();
  // A pending deferred list: an interface without properties or signals must not force it, so it
  // stays unready.
  i.ifPrerequisites = util::Deferred<std::vector<Name>>::pending("unfixed interface I");
  const auto [name, api] = detectGObject(Name{"T", "I"}, load::APIInterface{i});
  EXPECT_FALSE(as<load::APIInterface>(api).ifPrerequisites.ready());
}

// ---- Property nullability ------------------------------------------------------------

const Type kSelf = gir::interfaceType("T", "Widget");

// A UTF-8 property with no nullability set and no named accessors, so every answer has to come
// from the guess.
Property fontName() {
  return Property{"font-name",  kUtf8,        {},           std::nullopt,
                  std::nullopt, std::nullopt, std::nullopt, gir::Transfer::TransferNothing,
                  {},           std::nullopt};
}

// Takes only the instance and returns an untransferred UTF-8 string, the shape the guess accepts;
// returnMayBeNull is the read answer.
Method getter(bool mayBeNull, std::string name = "get_font_name") {
  Callable c = callable({arg(kSelf)}, kUtf8);
  c.returnMayBeNull = mayBeNull;
  return method(std::move(name), c);
}

// Takes the instance and one UTF-8 value and returns nothing; the value's mayBeNull is the write
// answer.
Method setter(bool mayBeNull, std::string name = "set_font_name") {
  Arg value = arg(kUtf8);
  value.mayBeNull = mayBeNull;
  return method(std::move(name), callable({arg(kSelf), value}));
}

TEST(GuessNullability, TakesTheFittingAccessorsAnswer) {
  // The accessors are found by get_ and set_ plus the property name, with dashes turned into
  // underscores; get_other is ignored.
  const Property guessed = guessNullability({getter(true), setter(false), getter(false, "get_other")}, fontName());
  EXPECT_EQ(guessed.propReadNullable, std::optional<bool>(true));
  EXPECT_EQ(guessed.propWriteNullable, std::optional<bool>(false));

  // Named accessors are sought by their own name only.
  Property named = fontName();
  named.propGetter = "font";
  named.propSetter = "put_font";
  // Once propGetter and propSetter are set, get_font_name is ignored even though it fits.
  const Property byName = guessNullability({getter(false, "font"), getter(true), setter(true, "put_font")}, named);
  EXPECT_EQ(byName.propReadNullable, std::optional<bool>(false));
  EXPECT_EQ(byName.propWriteNullable, std::optional<bool>(true));

  // Present values are kept.
  Property known = fontName();
  known.propReadNullable = false;
  EXPECT_EQ(guessNullability({getter(true), setter(true)}, known).propReadNullable, std::optional<bool>(false));
}

TEST(GuessNullability, GivesNoReadGuessForAGetterThatDoesNotFit) {
  auto g = [](auto change) {
    Method m = getter(true);
    change(m);
    return m;
  };
  Method moved = getter(true);
  moved.methodMovedTo = "Other.get_font_name";
  // For each case the read guess must stay empty: the getter is missing, ambiguous or moved, or it
  // differs from an instance-only, non-throwing ordinary method that returns an untransferred
  // UTF-8 string.
  const std::vector<std::pair<const char*, std::vector<Method>>> cases = {
      {"none", {}},
      {"two of that name", {getter(true), getter(true)}},
      {"moved and current", {getter(true), moved}},
      {"moved alone", {moved}},
      {"two arguments", {g([](Method& m) { m.methodCallable.args.push_back(arg(kInt)); })}},
      {"other type", {g([](Method& m) { m.methodCallable.returnType = kInt; })}},
      {"no result", {g([](Method& m) { m.methodCallable.returnType.reset(); })}},
      {"transfer", {g([](Method& m) { m.methodCallable.returnTransfer = gir::Transfer::TransferEverything; })}},
      {"skipped", {g([](Method& m) { m.methodCallable.skipReturn = true; })}},
      {"throws", {g([](Method& m) { m.methodCallable.callableThrows = true; })}},
      {"member function", {g([](Method& m) { m.methodType = MethodType::MemberFunction; })}},
  };
  for (const auto& [what, methods] : cases)
    EXPECT_EQ(guessNullability(methods, fontName()).propReadNullable, std::nullopt) << what;
}

TEST(GuessNullability, GivesNoWriteGuessForASetterThatDoesNotFit) {
  auto s = [](auto change) {
    Method m = setter(true);
    change(m);
    return m;
  };
  // Each setter differs from the accepted shape in one point, and any one of them is enough to
  // prevent a write guess.
  const std::vector<std::pair<const char*, Method>> cases = {
      {"result", s([](Method& m) { m.methodCallable.returnType = kInt; })},
      {"out argument", s([](Method& m) { m.methodCallable.args[1].direction = gir::Direction::DirectionOut; })},
      {"transfer", s([](Method& m) { m.methodCallable.args[1].transfer = gir::Transfer::TransferEverything; })},
      {"other type", s([](Method& m) { m.methodCallable.args[1].argType = kInt; })},
      {"one argument", s([](Method& m) { m.methodCallable.args.pop_back(); })},
      {"throws", s([](Method& m) { m.methodCallable.callableThrows = true; })},
      {"constructor", s([](Method& m) { m.methodType = MethodType::Constructor; })},
      {"moved", s([](Method& m) { m.methodMovedTo = "x"; })},
  };
  for (const auto& [what, m] : cases)
    EXPECT_EQ(guessNullability({m}, fontName()).propWriteNullable, std::nullopt) << what;
}

TEST(GuessPropertyNullability, UsesOnlyTheEntrysOwnMethods) {
  gir::Object o = objectRecord();
  o.objProperties = {fontName()};
  o.objMethods = {getter(true)};
  const gir::Object fixed =
      as<load::APIObject>(guessPropertyNullability(Name{"T", "Widget"}, load::APIObject{o}).second);
  // The getter guesses the read side; with no setter, the write side stays unset.
  EXPECT_EQ(fixed.objProperties[0].propReadNullable, std::optional<bool>(true));
  EXPECT_EQ(fixed.objProperties[0].propWriteNullable, std::nullopt);

  // An interface does not see the methods of another entry.
  gir::Interface i = interfaceRecord();
  i.ifProperties = {fontName()};
  const gir::Interface fi =
      as<load::APIInterface>(guessPropertyNullability(Name{"T", "I"}, load::APIInterface{i}).second);
  // With no methods of its own, the interface gets no guess.
  EXPECT_EQ(fi.ifProperties[0].propReadNullable, std::nullopt);
}

}  // namespace
}  // namespace fixups_test
}  // namespace corvane::gen
