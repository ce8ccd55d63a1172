// Every argument and result of every function, method and callback of the
// installed GLib, GObject, Gio (and Gtk 4 when installed) through the type
// mapping, both conversions and the release statements: nothing may end the
// run, and what is unsupported fails with one of the known generation errors.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../codegen/api_builders.h"
#include "codegen/code_gen.h"
#include "load/filter.h"
#include "load/loading.h"
#include "load/overrides.h"
#include "marshal/argument_type.h"
#include "marshal/c_types.h"
#include "marshal/f_to_h.h"
#include "marshal/h_to_f.h"
#include "marshal/haskell_types.h"
#include "marshal/nullability.h"
#include "marshal/transfer.h"
#include "marshal/type_queries.h"
#include "util/text.h"

using namespace corvane::codegen;
using namespace corvane::marshal;
using namespace corvane::test_support;
using gir::Transfer;
using gir::Type;

namespace {

// The beginnings of every generation error text the marshalling rules raise.
const char* const knownErrors[] = {
    "Not implemented: Don't know how to pack C array of type ",
    "Not implemented: Don't know how to unpack C array of type ",
    "Not implemented: Don't know how to convert ",
    "Not implemented: GHashTable element of type ",
    "Not implemented: GHashTable key of type ",
    "Not implemented: Foreign Hashes not supported yet",
    "Not implemented: ForeignCallback with unsupported transfer type `",
    "Not implemented: unpackCArray : ",
    "Not implemented: computeArrayLength called on non-CArray type ",
    "Not implemented: Hash table argument with ",
    "Bad introspection data: Transferring a non-boxed ",
    "Bad introspection data: '",
    "Bad introspection data: `",
    "Bad introspection data: Element type in container \"",
    // A struct that gets no module (a class structure, as no overrides make
    // one visible here) or a callback left out.
    "Not implemented: Struct \u201c",
    "Not implemented: Callback \u201c",
};

// The pointer levels of a foreign type: Ptr, FunPtr and CString each count
// one.
int pointerLevels(const TypeRep& t) {
  const std::string name = typeConName(t);
  if (name == "CString" || name == "FunPtr") return 1;
  if (name == "Ptr") return 1 + pointerLevels(t.typeConArgs.at(0));
  return 0;
}

struct Tally {
  int succeeded = 0;
  std::map<std::string, int> failures;  // by error text
  std::vector<std::string> unknown;
};

class Walker {
 public:
  Walker(CodeGen& cg, Tally& tally) : cg_(cg), tally_(tally) {}

  // Runs one operation in its own handler, as a wrapper generator would.
  template <class F>
  void attempt(F&& operation) {
    const bool ok = cg_.handleCGExc(
        [&](const CGError& e) {
          const std::string text = cgErrorText(e);
          ++tally_.failures[text];
          bool known = false;
          for (const char* prefix : knownErrors) known = known || corvane::util::startsWith(text, prefix);
          if (!known) tally_.unknown.push_back(text);
          return false;
        },
        [&] {
          operation();
          return true;
        });
    if (ok) ++tally_.succeeded;
  }

  void types(const Type& t) {
    attempt([&] { haskellType(cg_, t); });
    // The c:type reading counts the levels without computing the type.
    attempt([&] {
      if (foreignPointerDepth(cg_.getAPIs(), t) != pointerLevels(foreignType(cg_, t)))
        tally_.unknown.push_back("foreignPointerDepth of " + corvane::util::tshow(t));
    });
    attempt([&] { foreignType(cg_, t); });
    attempt([&] { isoHaskellType(cg_, t); });
    attempt([&] { argumentType(cg_, t, ExposeClosures::WithClosures); });
    attempt([&] { argumentType(cg_, t, ExposeClosures::WithoutClosures); });
    attempt([&] {
      typeIsNullable(cg_, t);
      nullPtrForType(cg_, t);
      typeAllocInfo(cg_, t);
      isManaged(cg_, t);
      elementTypeAndMap(t, "n");
    });
    if (t.is<gir::TCArray>()) attempt([&] { computeArrayLength("x", t); });
  }

  // A value coming from C: unpacked, converted and its container released.
  void received(const Type& t, Transfer transfer, bool transient) {
    const auto* array = t.as<gir::TCArray>();
    attempt([&] {
      const Conversion c = array && !array->zeroTerminated && (array->fixedSize != -1 || array->lengthIndex != -1)
                               ? unpackCArray(cg_, "n", t, transfer)
                           : transient ? transientToH(cg_, t, transfer)
                                       : fToH(cg_, t, transfer);
      genConversion(cg_, "x", c);
      freeContainerType(cg_, transfer, t, "x", "n");
    });
  }

  void callable(const gir::Callable& c, bool isCallback) {
    if (c.returnType) {
      types(*c.returnType);
      // A callback's result goes from Haskell to C.
      if (isCallback) {
        if (!typeIsCallback(cg_, *c.returnType)) {
          attempt([&] { genConversion(cg_, "r", hToF(cg_, *c.returnType, c.returnTransfer)); });
        }
      } else {
        received(*c.returnType, c.returnTransfer, false);
      }
    }
    for (const gir::Arg& a : c.args) {
      types(a.argType);
      const bool in = a.direction != gir::Direction::DirectionOut;
      // Callback arguments are marshalled by the wrapper generator itself.
      if (in && !isCallback && !typeIsCallback(cg_, a.argType)) {
        attempt([&] { genConversion(cg_, "x", hToF(cg_, a.argType, a.transfer)); });
      }
      if (!in || isCallback) received(a.argType, a.transfer, isCallback);
      attempt([&] {
        for (const auto& s : freeInArg(cg_, a, "x", "n")) cg_.line(s);
        for (const auto& s : freeInArgOnError(cg_, a, "x", "n")) cg_.line(s);
      });
    }
  }

  void entry(const load::API& api) {
    const auto methods = [&](const std::vector<gir::Method>& ms) {
      for (const auto& m : ms) callable(m.methodCallable, false);
    };
    if (const auto* f = api.as<load::APIFunction>()) callable(f->value.fnCallable, false);
    if (const auto* cb = api.as<load::APICallback>()) callable(cb->value.cbCallable, true);
    if (const auto* o = api.as<load::APIObject>()) methods(o->value.objMethods);
    if (const auto* i = api.as<load::APIInterface>()) methods(i->value.ifMethods);
    if (const auto* s = api.as<load::APIStruct>()) methods(s->value.structMethods);
    if (const auto* u = api.as<load::APIUnion>()) methods(u->value.unionMethods);
  }

 private:
  CodeGen& cg_;
  Tally& tally_;
};

class RealNamespaceMarshalling : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(RealNamespaceMarshalling, EveryArgumentAndResult) {
  const std::string ns = GetParam();
  const std::string version = ns == "Gtk" ? "4.0" : "2.0";
  const auto [main, deps] = load::loadGIRInfo(false, ns, version, {}, {});
  // As the GObject binding's own overrides do: its argument's type, an alias
  // of a callback that is not introspectable, is not loaded.
  load::Overrides overrides;
  overrides.ignoredAPIs.insert(nm("GObject", "signal_set_va_marshaller"));
  auto [mainAPIs, all] = load::filterAPIsAndDeps(overrides, main, deps);
  all.insert(mainAPIs.begin(), mainAPIs.end());
  const CodeGenConfig cfg = makeCodeGenConfig(config(ns), all);
  CodeGen cg(cfg, toModulePath(ns + ".Functions"));

  Tally tally;
  Walker walker(cg, tally);
  for (const auto& [name, api] : mainAPIs) walker.entry(api);

  int failed = 0;
  for (const auto& [text, count] : tally.failures) failed += count;
  std::cout << ns << ": " << tally.succeeded << " operations succeeded, " << failed << " failed with "
            << tally.failures.size() << " distinct generation errors\n";
  for (const auto& [text, count] : tally.failures) std::cout << "  " << count << " x " << text << "\n";
  EXPECT_TRUE(tally.unknown.empty()) << tally.unknown.front();
  // Nearly everything of a real namespace is supported.
  EXPECT_GT(tally.succeeded, 20 * failed);
  EXPECT_GT(tally.succeeded, 1000);
  // Conversions import the modules of the types they name.
  EXPECT_FALSE(cg.module().qualifiedImports.empty());
}

INSTANTIATE_TEST_SUITE_P(Installed, RealNamespaceMarshalling, ::testing::Values("GLib", "GObject", "Gio", "Gtk"));
