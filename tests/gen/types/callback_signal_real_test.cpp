// Callbacks and signals of installed namespaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gen/callable_fixture.h"
#include "gen/types/callback.h"
#include "gen/types/signal.h"

namespace corvane::gen::callable_testing {
namespace {

using module_testing::contains;

// A missing name, or one that is not a callback, adds a failure and returns "", so the caller's
// contains checks fail instead of crashing.
std::string callbackText(const std::string& name) {
  const RealNamespace& real = realNamespace("GLib");
  const auto it = real.main.find(Name{"GLib", name});
  if (it == real.main.end() || !it->second.is<load::APICallback>()) {
    ADD_FAILURE() << "no callback " << name;
    return "";
  }
  const gir::Callback& cb = it->second.as<load::APICallback>()->value;
  // Generated as if inside the GLib.Callbacks module, which sets how names in the text are
  // qualified.
  return generateIn(real, "GLib.Callbacks", [&](CodeGen& cg) { genCallback(cg, Name{"GLib", name}, cb); });
}

// The owner must be an object of the namespace; the signal is found by its GIR name.
std::string signalText(const std::string& ns, const std::string& version, const std::string& owner,
                       const std::string& signalName) {
  const RealNamespace& real = realNamespace(ns, version);
  const Name name{ns, owner};
  const gir::Object& o = real.main.at(name).as<load::APIObject>()->value;
  const auto s = std::find_if(o.objSignals.begin(), o.objSignals.end(),
                              [&](const gir::Signal& x) { return x.sigName == signalName; });
  if (s == o.objSignals.end()) {
    ADD_FAILURE() << "no signal " << signalName;
    return "";
  }
  // Generated inside the owner's Objects module.
  return generateIn(real, ns + ".Objects." + owner, [&](CodeGen& cg) { genSignal(cg, *s, name); });
}

TEST(InstalledCallbacks, SourceFuncHasItsClosureForms) {
  const std::string t = callbackText("SourceFunc");
  EXPECT_TRUE(contains(t, "type SourceFunc_WithClosures =\n"));
  // The dropper ignores the one extra argument of the closure form and applies the callback to
  // nothing, because SourceFunc takes nothing else.
  EXPECT_TRUE(contains(t, "drop_closures_SourceFunc _f _ = _f \n"));
  EXPECT_TRUE(contains(t, "genClosure_SourceFunc cb = liftIO $ do\n"
                          "    let cb' = drop_closures_SourceFunc cb\n"
                          "    let cb'' = wrap_SourceFunc Nothing cb'\n"
                          "    mk_SourceFunc cb'' >>= B.GClosure.newGClosure\n"));
}

TEST(InstalledCallbacks, ThrowingOptionArgFuncHasNoHaskellToCWrapper) {
  const std::string t = callbackText("OptionArgFunc");
  // A throwing callback gets no wrap_ or genClosure_, only the C-to-Haskell direction.
  EXPECT_TRUE(contains(t, "-- No Haskell->C wrapper generated since the function throws.\n"));
  EXPECT_FALSE(contains(t, "genClosure_"));
  EXPECT_FALSE(contains(t, "wrap_"));
}

TEST(InstalledCallbacks, FieldCallbacksAreGenerated) {
  // A callback built from a struct field is generated like any other callback, with its C type and
  // wrap_ taking the C argument nBytes.
  const std::string t = callbackText("MemVTableMallocFieldCallback");
  EXPECT_TRUE(contains(t, "type C_MemVTableMallocFieldCallback =\n"));
  EXPECT_TRUE(contains(t, "wrap_MemVTableMallocFieldCallback gi'funptrptr gi'cb nBytes = do\n"));
}

TEST(InstalledSignals, ObjectNotifyIsDetailed) {
  const std::string t = signalText("GObject", "2.0", "Object", "notify");
  // A detailed signal's connector takes an optional detail text between the object and the
  // callback.
  EXPECT_TRUE(contains(t, "\nonObjectNotify :: (IsObject a, MonadIO m) => a -> P.Maybe T.Text -> "
                          "((?self :: a) => ObjectNotifyCallback) -> m SignalHandlerId\n"
                          "onObjectNotify obj detail cb = liftIO $ do\n"));
}

TEST(InstalledSignals, SettingsWritableChangedNamesItsDetailForm) {
  const std::string t = signalText("Gio", "2.0", "Settings", "writable-changed");
  EXPECT_TRUE(contains(t, "we will connect to \u201c@writable-changed::detail@\u201d instead.\n"));
}

TEST(InstalledSignals, OverlayChildPositionKeepsEverythingButItsWrapperBody) {
  const std::string t = signalText("Gtk", "3.0", "Overlay", "get-child-position");
  // Only wrap_'s body becomes an error call; the connector and the SignalInfo instance below are
  // still written.
  EXPECT_TRUE(contains(t, "    -- Not implemented: Unexpected transfer type for \"allocation\"\n"
                          "    P.error \"The bindings for wrap_OverlayGetChildPositionCallback could not be "
                          "generated, function unsupported.\"\n"));
  EXPECT_TRUE(contains(t, "onOverlayGetChildPosition :: (IsOverlay a, MonadIO m) => a -> "));
  EXPECT_TRUE(contains(t, "instance SignalInfo OverlayGetChildPositionSignalInfo where\n"));
}

}  // namespace
}  // namespace corvane::gen::callable_testing
