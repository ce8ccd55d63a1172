// Release statements after a call, after receiving a value, and on the error
// branch, with the "let" lines and comments they write.
#include "marshal/transfer.h"

#include "marshal_fixture.h"

using namespace corvane::marshal;
using namespace corvane::test_support;
using gir::BasicType;
using gir::Direction;
using gir::Transfer;
using gir::Type;

namespace {

// Short names for the argument directions the cases use.
constexpr Direction In = Direction::DirectionIn;
constexpr Direction Out = Direction::DirectionOut;
constexpr Direction InOut = Direction::DirectionInout;

// The lines written while the operation ran, then "| " and each statement.
std::string outcome(const corvane::codegen::CodeGen& cg, const Statements& statements) {
  // Nested containers write their let helpers into the module instead of returning them, so the
  // module text comes first. The returned statements follow, each marked with "| ", so one
  // expected string tells the two apart.
  std::string out = corvane::codegen::codeToText(cg.module().moduleCode);
  for (const auto& s : statements) out += "| " + s + "\n";
  return out;
}

// listOfStrings is the basic nested case: a list whose elements each need freeMem.
const Type utf8 = bt(BasicType::TUTF8);
const Type listOfStrings = glist(utf8);

// Expected outcome text after freeInArg and after freeInArgOnError. An empty string means nothing
// was written and no statement was returned.
struct FreeCase {
  const char* what;
  gir::Arg arg;
  const char* afterCall;  // freeInArg
  const char* onError;    // freeInArgOnError
  friend void PrintTo(const FreeCase& c, std::ostream* os) { *os << c.what; }
};

class FreeArg : public MarshalTest, public ::testing::WithParamInterface<FreeCase> {};

}  // namespace

// Each function gets its own CodeGen, so let helpers written by freeInArg cannot leak into the
// error-branch outcome. xs' is the variable to free, and n names the length used by arrays that
// have a length argument.
TEST_P(FreeArg, AfterTheCallAndOnError) {
  const FreeCase& c = GetParam();
  corvane::codegen::CodeGen after{cfg, corvane::codegen::toModulePath("Test.Functions")};
  EXPECT_EQ(outcome(after, freeInArg(after, c.arg, "xs'", "n")), c.afterCall) << c.what;
  corvane::codegen::CodeGen error{cfg, corvane::codegen::toModulePath("Test.Functions")};
  EXPECT_EQ(outcome(error, freeInArgOnError(error, c.arg, "xs'", "n")), c.onError) << c.what;
}

// After the call only what the callee did not take is released: None frees the container and any
// strings in it, Container frees only the elements, and Full frees nothing. For strings, lists and
// most arrays the error branch also frees what Container or Full handed over. Integers, objects,
// structs, flags and a hash table with Full release nothing either way. Caller-allocated out and
// inout arguments free xs' only on error. Each extra nesting level adds a let helper whose name
// has one more prime. Non-GObject objects and non-boxed structs or unions get an XXX comment
// instead of a release.
INSTANTIATE_TEST_SUITE_P(
    Args, FreeArg,
    ::testing::Values(
        FreeCase{"caller-allocated out", arg("a", iface("Rect"), Out, None, true), "", "| freeMem xs'\n"},
        FreeCase{"caller-allocated inout", arg("a", utf8, InOut, Full, true), "", "| freeMem xs'\n"},
        FreeCase{"out string", arg("a", utf8, Out, Full), "| freeMem xs'\n", "| freeMem xs'\n"},
        FreeCase{"inout list", arg("a", listOfStrings, InOut, None), "| freeMem xs'\n", "| freeMem xs'\n"},
        FreeCase{"integer", arg("a", bt(BasicType::TInt), In, None), "", ""},
        FreeCase{"object, full", arg("a", iface("Widget"), In, Full), "", ""},
        FreeCase{"struct", arg("a", iface("Boxed"), In, None), "", ""},
        FreeCase{"flags", arg("a", iface("Mode"), In, Container), "", ""},
        FreeCase{"string, none", arg("a", utf8, In, None), "| freeMem xs'\n", "| freeMem xs'\n"},
        FreeCase{"string, container", arg("a", utf8, In, Container), "", "| freeMem xs'\n"},
        FreeCase{"string, full", arg("a", utf8, In, Full), "", "| freeMem xs'\n"},
        FreeCase{"byte buffer of unknown length", arg("a", cArray(false, -1, -1, bt(BasicType::TUInt8))), "", ""},
        FreeCase{"byte array with a length", arg("a", cArray(false, -1, 1, bt(BasicType::TUInt8))), "| freeMem xs'\n",
                 "| freeMem xs'\n"},
        FreeCase{"array of strings with a length", arg("a", cArray(false, -1, 1, utf8), In, None),
                 "| (mapCArrayWithLength n) freeMem xs'\n| freeMem xs'\n",
                 "| (mapCArrayWithLength n) freeMem xs'\n| freeMem xs'\n"},
        FreeCase{"list of integers, none", arg("a", glist(bt(BasicType::TInt)), In, None), "| g_list_free xs'\n",
                 "| g_list_free xs'\n"},
        FreeCase{"list of integers, container", arg("a", glist(bt(BasicType::TInt)), In, Container), "",
                 "| g_list_free xs'\n"},
        FreeCase{"list of strings, none", arg("a", listOfStrings, In, None),
                 "| mapGList freeMem xs'\n| g_list_free xs'\n", "| mapGList freeMem xs'\n| g_list_free xs'\n"},
        FreeCase{"list of strings, full", arg("a", listOfStrings, In, Full), "",
                 "| mapGList freeMem xs'\n| g_list_free xs'\n"},
        FreeCase{"list of lists of integers, container", arg("a", glist(glist(bt(BasicType::TInt))), In, Container),
                 "| mapGList g_list_free xs'\n", "| mapGList g_list_free xs'\n| g_list_free xs'\n"},
        FreeCase{"list of lists of strings, none", arg("a", glist(listOfStrings), In, None),
                 "let freeElemOfXs' e = mapGList freeMem e >> g_list_free e\n"
                 "| mapGList freeElemOfXs' xs'\n| g_list_free xs'\n",
                 "let freeElemOfXs' e = mapGList freeMem e >> g_list_free e\n"
                 "| mapGList freeElemOfXs' xs'\n| g_list_free xs'\n"},
        FreeCase{"list of lists of lists of strings, container", arg("a", glist(glist(listOfStrings)), In, Container),
                 "let freeElemOfXs'' e = mapGList freeMem e >> g_list_free e\n"
                 "let freeElemOfXs' e = mapGList freeElemOfXs'' e >> g_list_free e\n"
                 "| mapGList freeElemOfXs' xs'\n",
                 "let freeElemOfXs'' e = mapGList freeMem e >> g_list_free e\n"
                 "let freeElemOfXs' e = mapGList freeElemOfXs'' e >> g_list_free e\n"
                 "| mapGList freeElemOfXs' xs'\n| g_list_free xs'\n"},
        FreeCase{"list of objects, full", arg("a", glist(iface("Widget")), In, Full), "",
                 "| mapGList unrefObject xs'\n| g_list_free xs'\n"},
        FreeCase{"list of objects, none", arg("a", glist(iface("Widget")), In, None), "| g_list_free xs'\n",
                 "| g_list_free xs'\n"},
        FreeCase{"list of non-GObjects, full", arg("a", glist(iface("Plain")), In, Full), "",
                 "-- XXX Transfer a non-GObject object\n| g_list_free xs'\n"},
        FreeCase{"list of enumerations, full", arg("a", glist(iface("Color")), In, Full), "", "| g_list_free xs'\n"},
        FreeCase{"array of boxed structs, full", arg("a", cArray(true, -1, -1, iface("Boxed")), In, Full), "",
                 "| mapZeroTerminatedCArray freeBoxed xs'\n| freeMem xs'\n"},
        FreeCase{"GArray of plain structs, full", arg("a", gir::TGArray{iface("Rect")}, In, Full), "",
                 "-- XXX Transfer a non-boxed struct\n| unrefGArray xs'\n"},
        FreeCase{"list of plain unions, full", arg("a", gslist(iface("PlainUnion")), In, Full), "",
                 "-- XXX Transfer a non-boxed union\n| g_slist_free xs'\n"},
        FreeCase{"list of boxed unions, full", arg("a", gslist(iface("BoxedUnion")), In, Full), "",
                 "| mapGSList freeBoxed xs'\n| g_slist_free xs'\n"},
        FreeCase{"pointer array of variants, full", arg("a", gir::TPtrArray{gir::TVariant{}}, In, Full), "",
                 "| mapPtrArray unrefGVariant xs'\n| unrefPtrArray xs'\n"},
        FreeCase{"pointer array of variants, none", arg("a", gir::TPtrArray{gir::TVariant{}}, In, None),
                 "| unrefPtrArray xs'\n", "| unrefPtrArray xs'\n"},
        FreeCase{"array of GValues, full", arg("a", cArray(false, -1, 1, gir::TGValue{}), In, Full), "",
                 "| (B.GValue.mapGValueArrayWithLength n) SP.freeMem xs'\n| freeMem xs'\n"},
        FreeCase{"list of param specs, full", arg("a", glist(gir::TParamSpec{}), In, Full), "",
                 "| mapGList unrefGParamSpec xs'\n| g_list_free xs'\n"},
        FreeCase{"list of closures, full", arg("a", glist(gir::TGClosure{}), In, Full), "",
                 "| mapGList B.GClosure.unrefGClosure xs'\n| g_list_free xs'\n"},
        FreeCase{"list of errors, full", arg("a", glist(gir::TError{}), In, Full), "", "| g_list_free xs'\n"},
        FreeCase{"GArray of byte arrays", arg("a", gir::TGArray{gir::TByteArray{}}, In, None),
                 "| mapGArray unrefGByteArray xs'\n| unrefGArray xs'\n",
                 "| mapGArray unrefGByteArray xs'\n| unrefGArray xs'\n"},
        FreeCase{"list of hash tables", arg("a", glist(ghash(utf8, utf8)), In, Container),
                 "| mapGList unrefGHashTable xs'\n", "| mapGList unrefGHashTable xs'\n| g_list_free xs'\n"},
        FreeCase{"hash table, none", arg("a", ghash(utf8, utf8), In, None), "| unrefGHashTable xs'\n",
                 "| unrefGHashTable xs'\n"},
        FreeCase{"hash table, full", arg("a", ghash(utf8, utf8), In, Full), "", ""}));

// A hash table with Container has no release rule in either function, and the message ends with
// the variable name.
TEST_F(MarshalTest, FreeInArgErrors) {
  EXPECT_EQ(cgErrorText([&] { freeInArg(cg, arg("a", ghash(utf8, utf8), In, Container), "xs'", "n"); }),
            "Not implemented: Hash table argument with TransferContainer? xs'");
  EXPECT_EQ(cgErrorText([&] { freeInArgOnError(cg, arg("a", ghash(utf8, utf8), In, Container), "xs'", "n"); }),
            "Not implemented: Hash table argument with TransferContainer? xs'");
  // Elements that are arrays of unknown length cannot be freed one by one.
  const Type listOfArrays = glist(glist(cArray(false, 3, -1, utf8)));
  // Two list levels above a fixed-size array still fail, and the message names the outer variable
  // xs' rather than the inner element.
  EXPECT_EQ(cgErrorText([&] { freeInArg(cg, arg("a", listOfArrays, In, None), "xs'", "n"); }),
            "Bad introspection data: Element type in container \"xs'\" is an array of unknown length.");
  // An element that is itself an array whose length lives in another
  // argument: the local function could not know that length.
  EXPECT_EQ(cgErrorText([&] { freeInArg(cg, arg("a", glist(cArray(false, -1, 2, utf8)), In, None), "xs'", "n"); }),
            "Bad introspection data: Element type in container \"xs'\" is an array of unknown length.");
  // The error branch checks the element the same way, here inside a pointer array handed over with
  // Full.
  EXPECT_EQ(cgErrorText([&] {
              freeInArgOnError(cg, arg("a", gir::TPtrArray{cArray(false, -1, 2, utf8)}, In, Full), "xs'", "n");
            }),
            "Bad introspection data: Element type in container \"xs'\" is an array of unknown length.");
  // With a fixed size the length is known.
  EXPECT_EQ(freeInArg(cg, arg("a", glist(cArray(false, 3, -1, utf8)), In, None), "xs'", "n"),
            (Statements{"mapGList freeElemOfXs' xs'", "g_list_free xs'"}));
  // The helper lands in the module, where written() reads it. The fixed size 3 replaces n as the
  // inner array's length.
  EXPECT_EQ(written(), "let freeElemOfXs' e = (mapCArrayWithLength 3) freeMem e >> freeMem e\n");
  // Arrays of unknown length whose elements need no freeing are fine.
  EXPECT_EQ(freeInArg(cg, arg("a", glist(cArray(false, -1, 2, bt(BasicType::TInt))), In, None), "ys", "n"),
            (Statements{"mapGList freeMem ys", "g_list_free ys"}));
}

// Unlike freeInArg, freeContainerType writes its statements straight into the module instead of
// returning them. For a received list, None writes nothing, Container frees only the list, and
// Full frees each string before the list.
TEST_F(MarshalTest, FreeContainerTypeOfReceivedValues) {
  const auto freed = [&](Transfer t, const Type& type) {
    // A fresh generator per call keeps each case's module text apart from the others.
    corvane::codegen::CodeGen fresh{cfg, corvane::codegen::toModulePath("Test.Functions")};
    freeContainerType(fresh, t, type, "xs'", "n");
    return corvane::codegen::codeToText(fresh.module().moduleCode);
  };
  EXPECT_EQ(freed(None, listOfStrings), "");
  EXPECT_EQ(freed(Container, listOfStrings), "g_list_free xs'\n");
  EXPECT_EQ(freed(Full, listOfStrings), "mapGList freeMem xs'\ng_list_free xs'\n");
  // A C array with a length argument uses n, the name passed in, as its length.
  EXPECT_EQ(freed(Full, cArray(false, -1, 1, utf8)), "(mapCArrayWithLength n) freeMem xs'\nfreeMem xs'\n");
  EXPECT_EQ(freed(Full, glist(listOfStrings)),
            "let freeElemOfXs' e = mapGList freeMem e >> g_list_free e\nmapGList freeElemOfXs' xs'\ng_list_free xs'\n");
  EXPECT_EQ(freed(Full, utf8), "freeMem xs'\n");
  // A received object with Full gets no release statement here.
  EXPECT_EQ(freed(Full, iface("Widget")), "");
  EXPECT_EQ(freed(None, ghash(utf8, utf8)), "");
  EXPECT_EQ(freed(Full, ghash(utf8, utf8)), "unrefGHashTable xs'\n");
  // The wording differs from the message freeInArg raises for the same hash table case.
  EXPECT_EQ(cgErrorText([&] { freed(Container, ghash(utf8, utf8)); }),
            "Not implemented: Hash table argument with transfer = Container? xs'");
}

// basicFreeFn names the function that releases a value's own storage but not its elements, or
// gives nothing when there is none.
TEST(BasicFreeFn, Table) {
  using O = std::optional<std::string>;
  EXPECT_EQ(basicFreeFn(bt(BasicType::TFileName)), O("freeMem"));
  EXPECT_EQ(basicFreeFn(cArray(true, -1, -1, bt(BasicType::TUInt8))), O("freeMem"));
  EXPECT_EQ(basicFreeFn(cArray(false, 4, -1, bt(BasicType::TUInt8))), O("freeMem"));
  // Only a byte array that is neither zero-terminated nor fixed in size gives nothing. The same
  // shape with TInt8 elements still gets freeMem.
  EXPECT_EQ(basicFreeFn(cArray(false, -1, -1, bt(BasicType::TUInt8))), O());
  EXPECT_EQ(basicFreeFn(cArray(false, -1, -1, bt(BasicType::TInt8))), O("freeMem"));
  EXPECT_EQ(basicFreeFn(gir::TGArray{utf8}), O("unrefGArray"));
  EXPECT_EQ(basicFreeFn(gir::TPtrArray{utf8}), O("unrefPtrArray"));
  EXPECT_EQ(basicFreeFn(gir::TByteArray{}), O("unrefGByteArray"));
  EXPECT_EQ(basicFreeFn(gslist(utf8)), O("g_slist_free"));
  EXPECT_EQ(basicFreeFn(ghash(utf8, utf8)), O("unrefGHashTable"));
  // Raw pointers, GValues, variants, closures and boxed structs get no basic free function.
  for (const Type& t :
       {bt(BasicType::TPtr), Type(gir::TGValue{}), Type(gir::TVariant{}), Type(gir::TGClosure{}), iface("Boxed")}) {
    EXPECT_EQ(basicFreeFn(t), O()) << corvane::util::tshow(t);
  }
}
