#include "gen/types/signal.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/golden.h"
#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;

// The default owner of each signal. Generated names join its last part with the signal name, so
// "Button" and "state-changed" give ButtonStateChanged.
const Name kButton = nm("Gtk", "Button");

// Builds a signal from a name and a callable. Setting `detailed` makes the connect functions take
// an optional detail, as DetailedSignalTakesTheDetail checks.
gir::Signal signal(std::string name, gir::Callable c = callable(), bool detailed = false) {
  return gir::Signal{std::move(name), std::move(c), std::nullopt, detailed, {}};
}

// An int argument passed in with no ownership transfer. Only the name varies between calls.
gir::Arg intArg(std::string name) {
  return gir::Arg{std::move(name), gir::basic(gir::BasicType::TInt), std::nullopt, gir::Direction::DirectionIn,
                  false, {}, gir::Scope::ScopeTypeInvalid, -1, -1, false, false, gir::Transfer::TransferNothing};
}

// A fresh map on each call: the GObject roots plus Gtk.Button, an object whose parent is
// GObject.Object and whose type-init function is gtk_button_get_type.
APIMap buttonAPIs() {
  APIMap apis = gobjectRoots();
  apis.emplace(kButton, load::APIObject{object(nm("GObject", "Object"), "gtk_button_get_type")});
  return apis;
}

// The signal generated into the module of `owner` (or of `in` when given).
ModuleInfo signalModule(const gir::Signal& s, const Name& owner = kButton, const Name& in = kButton) {
  // When `in` differs from `owner`, references to the owner's class are qualified with the owner's
  // module.
  return genIn(buttonAPIs(), in, [&](CodeGen& cg) { genSignal(cg, s, owner); });
}

TEST(Signal, StateChangedOfButtonMatchesTheExpectedText) {
  // The single int argument named state shapes the callback. The full text is compared by
  // expectGolden with the stored gen/button_state_changed.txt.
  const ModuleInfo m = signalModule(signal("state-changed", callable({intArg("state")})));
  test_common::expectGolden("gen/button_state_changed.txt", text(m));
  // The boot text holds only the SignalInfo data declaration, guarded by ENABLE_OVERLOADING.
  EXPECT_EQ(bootText(m), "#if defined(ENABLE_OVERLOADING)\ndata ButtonStateChangedSignalInfo\n#endif\n");
  // Export order is the callback type, then the on- and after- connectors, then the info type.
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"ButtonStateChangedCallback", "onButtonStateChanged",
                                                        "afterButtonStateChanged", "ButtonStateChangedSignalInfo"}));
  // ImplicitParams is needed for the `?self` constraint, and RankNTypes for a callback type that
  // carries that constraint inside an argument.
  EXPECT_EQ(m.modulePragmas, (std::set<std::string>{"ImplicitParams", "RankNTypes"}));
}

// A throwing callable is not generated. What remains is a failure comment with the error and a
// SignalInfo instance whose callback type is B.Signals.SignalCodeGenError and whose connectSignal
// is undefined.
TEST(Signal, ThrowingSignalGetsTheFailureCommentAndPlaceholder) {
  gir::Callable throwing = callable();
  throwing.callableThrows = true;
  const ModuleInfo m = signalModule(signal("state-changed", throwing));
  EXPECT_EQ(text(m),
            "-- XXX Could not generate signal Button::state-changed\n"
            "-- Error was : \n"
            "-- Not implemented: Signals that throw are not supported\n"
            "#if defined(ENABLE_OVERLOADING)\n"
            "data ButtonStateChangedSignalInfo\n"
            "instance SignalInfo ButtonStateChangedSignalInfo where\n"
            "    type HaskellCallbackType ButtonStateChangedSignalInfo = B.Signals.SignalCodeGenError "
            "\"Button::state-changed\"\n"
            "    connectSignal = undefined\n"
            "\n"
            "#endif\n"
            "\n");
  // The boot text matches the one for a generated signal, so the declaration is present however
  // generation went.
  EXPECT_EQ(bootText(m), "#if defined(ENABLE_OVERLOADING)\ndata ButtonStateChangedSignalInfo\n#endif\n");
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"ButtonStateChangedSignalInfo"}));
  EXPECT_TRUE(m.modulePragmas.empty());
}

// For a detailed signal, onButtonNotify takes a P.Maybe T.Text between the object and the
// callback, and the after-connection forwards it to wrapped''.
TEST(Signal, DetailedSignalTakesTheDetail) {
  const std::string t = text(signalModule(signal("notify", callable(), true)));
  EXPECT_TRUE(contains(t, "onButtonNotify :: (IsButton a, MonadIO m) => a -> P.Maybe T.Text -> "
                          "((?self :: a) => ButtonNotifyCallback) -> m SignalHandlerId\n"
                          "onButtonNotify obj detail cb = liftIO $ do\n"));
  EXPECT_TRUE(contains(t, "wrapped'' SignalConnectAfter detail\n"));
  EXPECT_TRUE(contains(t, "-- This signal admits a optional parameter @detail@.\n"
                          "-- If it's not @Nothing@, we will connect to \u201c@notify::detail@\u201d instead.\n"
                          "-- \n"));
}

// The code is generated into GObject.Object while the owner stays Gtk.Button. The IsButton
// constraint is therefore written as Gtk.Button.IsButton, and the text is printed if the check
// fails.
TEST(Signal, OwnerInAnotherModuleIsQualified) {
  APIMap apis = buttonAPIs();
  const ModuleInfo m = genIn(apis, nm("GObject", "Object"),
                             [&](CodeGen& cg) { genSignal(cg, signal("clicked"), kButton); });
  const std::string t = text(m);
  EXPECT_TRUE(contains(t, "onButtonClicked :: (Gtk.Button.IsButton a, MonadIO m) => a -> ")) << t;
}

}  // namespace
}  // namespace corvane::gen
