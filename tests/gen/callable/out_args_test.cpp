// Cells for out and in-out arguments, and the touches that keep managed
// arguments alive until the call has returned.
#include "gen/callable/out_args.h"

#include <gtest/gtest.h>

#include "gen/wrapper_fixture.h"

namespace corvane::gen::wrapper_testing {
// A namespace of its own keeps the file's names apart from those of the other
// files of its unity batch.
namespace out_args_test {
namespace {

constexpr Direction Out = Direction::DirectionOut;
constexpr Direction Inout = Direction::DirectionInout;

// A pointer-typed out value gets a zeroed cell from callocMem, and a plain integer gets an
// unzeroed one from allocMem; the returned name is the cell's.
TEST(AllocOutArg, ZeroedCellsForPointersAndCallerAllocatedValues) {
  std::string name;
  EXPECT_EQ(text([&](CodeGen& cg) { name = allocOutArg(cg, arg("s", kText, Out)); }),
            "s <- callocMem :: IO (Ptr CString)\n");
  EXPECT_EQ(name, "s");
  EXPECT_EQ(text([&](CodeGen& cg) { allocOutArg(cg, arg("i", kInt, Out)); }), "i <- allocMem :: IO (Ptr Int32)\n");
  // A caller-allocated struct gets a zeroed block of 16 bytes, while Opaque is refused with an
  // error.
  EXPECT_EQ(text([&](CodeGen& cg) { allocOutArg(cg, callerAllocated(arg("r", iface("Rect"), Out))); }),
            "r <- SP.callocBytes 16 :: IO (Ptr Test.Rect.Rect)\n");
  EXPECT_EQ(errorText([&](CodeGen& cg) { allocOutArg(cg, callerAllocated(arg("o", iface("Opaque"), Out))); }),
            "Not implemented: Don't know how to allocate \"o\" of type "
            "TInterface (Name {namespace = \"Test\", name = \"Opaque\"})");
}

// The third argument is the name of the value already converted; it is poked into a new cell whose
// name adds a prime.
TEST(AllocInoutArg, ACellHoldingTheConvertedValue) {
  std::string name;
  EXPECT_EQ(text([&](CodeGen& cg) { name = allocInoutArg(cg, arg("i", kInt, Inout), "i"); }),
            "i' <- allocMem :: IO (Ptr Int32)\n"
            "poke i' i\n");
  EXPECT_EQ(name, "i'");
  // A caller-allocated struct needs no cell: nothing is written, and the given name is returned
  // unchanged.
  EXPECT_EQ(text([&](CodeGen& cg) { name = allocInoutArg(cg, callerAllocated(arg("r", iface("Rect"), Inout)), "r'"); }),
            "");
  EXPECT_EQ(name, "r'");
  // Only managed values must come as pointers to pointers.
  EXPECT_EQ(text([&](CodeGen& cg) { allocInoutArg(cg, withCType(arg("i", kInt, Inout), "gint*"), "i"); }),
            "i' <- allocMem :: IO (Ptr Int32)\npoke i' i\n");
  // A managed value with the C type TestWidget** gets a cell that holds its pointer.
  EXPECT_EQ(text([&](CodeGen& cg) { allocInoutArg(cg, withCType(arg("w", iface("Widget"), Inout), "TestWidget**"), "w'"); }),
            "w'' <- allocMem :: IO (Ptr (Ptr Test.Widget.Widget))\npoke w'' w'\n");
  // C fills all of a fixed-size array, whatever the list given.
  EXPECT_EQ(errorText([&](CodeGen& cg) {
              allocInoutArg(cg, callerAllocated(arg("v", cArray(-1, kInt, false, 3), Inout)), "v'");
            }),
            "Not implemented: Don't know how to allocate \"v\" of type TCArray False 3 (-1) (TBasicType TInt)");
  // A managed in-out value needs a C type, and that type must be a pointer to a pointer.
  EXPECT_EQ(errorText([&](CodeGen& cg) { allocInoutArg(cg, arg("w", iface("Widget"), Inout), "w'"); }),
            "Bad introspection data: Missing C type for argument \u2018w\u2019");
  EXPECT_EQ(errorText([&](CodeGen& cg) {
              allocInoutArg(cg, withCType(arg("w", iface("Widget"), Inout), "TestWidget*"), "w'");
            }),
            "Bad introspection data: C type for argument \u2018w\u2019 is not a pointer to a pointer");
}

// Managed in and in-out values are touched, through whenJust when nullable and mapM_ for
// containers; out-arguments, callbacks, integers and lists of texts produce no line.
TEST(TouchInArgs, ManagedValuesAndContainersOfThem) {
  EXPECT_EQ(text([&](CodeGen& cg) {
              touchInArgs(cg, {arg("w", iface("Widget")), nullable(arg("mw", iface("Widget"))),
                               arg("ws", gir::TGList{iface("Widget")}),
                               nullable(arg("wa", cArray(-1, iface("Widget"), true))),
                               arg("io", iface("Widget"), Inout), arg("o", iface("Widget"), Out),
                               arg("cb", iface("Callback")), arg("i", kInt), arg("texts", gir::TGList{kText})});
            }),
            "touchManagedPtr w\n"
            "whenJust mw touchManagedPtr\n"
            "mapM_ touchManagedPtr ws\n"
            "whenJust wa (mapM_ touchManagedPtr)\n"
            "touchManagedPtr io\n");
}

}  // namespace
}  // namespace out_args_test
}  // namespace corvane::gen::wrapper_testing
