#include "gen/types/struct_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/golden.h"
#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;
using gir::BasicType;

gir::Field field(std::string name, gir::Type type, int64_t offset, std::optional<bool> isPointer = false) {
  return gir::Field{std::move(name), true, std::move(type), isPointer, std::nullopt, offset, {}, {}, std::nullopt};
}

gir::Callback callback(bool throws = false) {
  gir::Callback cb{};
  cb.cbCallable = callable();
  cb.cbCallable.callableThrows = throws;
  return cb;
}

// The namespace Gdk: the struct Rectangle, a class structure, a union, an
// object and a callback that fields may name.
APIMap gdkAPIs() {
  APIMap apis = gobjectRoots();
  apis.emplace(nm("Gdk", "Rectangle"), load::APIStruct{record(true, "gdk_rectangle_get_type")});
  gir::Struct klass = record();
  klass.gtypeStructFor = nm("Gdk", "Window");
  apis.emplace(nm("Gdk", "WindowClass"), load::APIStruct{klass});
  apis.emplace(nm("Gdk", "WindowPrivate"), load::APIStruct{record()});
  apis.emplace(nm("Gdk", "Event"), load::APIUnion{unionRecord()});
  apis.emplace(nm("Gdk", "Window"), load::APIObject{object(nm("GObject", "Object"))});
  apis.emplace(nm("Gdk", "RectangleDrawFieldCallback"), load::APICallback{callback()});
  apis.emplace(nm("Gdk", "ThrowingCallback"), load::APICallback{callback(true)});
  return apis;
}

std::string fieldsText(const std::vector<gir::Field>& fields, ModuleInfo* out = nullptr) {
  const ModuleInfo m =
      genIn(gdkAPIs(), nm("Gdk", "Rectangle"), [&](CodeGen& cg) { genStructOrUnionFields(cg, nm("Gdk", "Rectangle"), fields); });
  if (out) *out = m;
  return text(m);
}

TEST(Fields, RectangleXLineForLine) {
  ModuleInfo m;
  const std::string t = fieldsText({field("x", gir::basic(BasicType::TInt), 0)}, &m);
  test_common::checkGolden("gen/types/rectangle_x.txt", t);
  EXPECT_EQ(exportSymbols(m), (std::vector<std::string>{"getRectangleX", "setRectangleX", "rectangle_x"}));
  EXPECT_TRUE(m.moduleExports[0].exportGuards.empty());
  EXPECT_EQ(m.moduleExports[2].exportGuards, std::vector<codegen::CPPConditional>{{"defined(ENABLE_OVERLOADING)"}});
  EXPECT_EQ(m.moduleExports[2].exportType,
            codegen::ExportType(
                codegen::ExportSymbol{codegen::NamedSubsection{codegen::NamedSection::PropertySection, "x"}}));
  EXPECT_EQ(bootText(m), "");
}

}  // namespace
}  // namespace corvane::gen
