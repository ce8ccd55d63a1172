/*
 * Writes a GIR enumeration or flags type as a Haskell data type. It has one constructor per member
 * plus a catch-all holding the raw Int, with Enum and Ord instances over the C values. genEnum and
 * genFlags both go through genEnumerationEntry, which writes a marker comment and turns a
 * generation error into an "XXX" comment. Inside it, genEnumOrFlags writes the type. Then
 * genTypeInit adds GType-backed instances when the GIR names a type-init function. An error domain
 * adds a GErrorClass instance with catch and handle helpers, and flags also get IsGFlag.
 */
#include "gen/types/enum_flags.h"

#include <cstdint>
#include <set>
#include <string>

#include "codegen/preprocessor_text.h"
#include "codegen/symbol_naming.h"
#include "doc/haddock.h"

namespace corvane::gen {

using codegen::CodeGen;
using codegen::HaddockSection;
using codegen::NamedSection;
using doc::RelativeDocPosition;

namespace {

enum class Kind { Enumeration, Flags };

// Maps the type to its GError domain string and writes catch/handle helpers specialised to it. The
// two helpers take the action and the handler in opposite orders.
void genErrorDomain(CodeGen& cg, const HaddockSection& section, const std::string& t, const std::string& domain) {
  cg.group([&] {
    cg.line("instance GErrorClass " + t + " where");
    cg.indent([&] { cg.line("gerrorClassDomain _ = " + codegen::hsStringLiteral(domain)); });
  });
  cg.group([&] {
    doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol,
                      "Catch exceptions of type `" + t +
                          "`. This is a specialized version of `Data.GI.Base.GError.catchGErrorJustDomain`.");
    cg.line("catch" + t + " ::");
    cg.indent([&] {
      cg.line("IO a ->");
      cg.line("(" + t + " -> GErrorMessage -> IO a) ->");
      cg.line("IO a");
    });
    // For example, t "FooError" gives "catchFooError" and "handleFooError".
    cg.line("catch" + t + " = catchGErrorJustDomain");
  });
  cg.group([&] {
    doc::writeHaddock(cg, RelativeDocPosition::DocBeforeSymbol,
                      "Handle exceptions of type `" + t +
                          "`. This is a specialized version of `Data.GI.Base.GError.handleGErrorJustDomain`.");
    cg.line("handle" + t + " ::");
    cg.indent([&] {
      cg.line("(" + t + " -> GErrorMessage -> IO a) ->");
      cg.line("IO a ->");
      cg.line("IO a");
    });
    cg.line("handle" + t + " = handleGErrorJustDomain");
  });
  // Both helpers are exported under the type's own subsection.
  cg.export_(section, "catch" + t);
  cg.export_(section, "handle" + t);
}

// The parent types, the type-init import and the GType-backed instances.
void genTypeInit(CodeGen& cg, const std::string& t, const gir::Enumeration& e, Kind kind) {
  // Without a type-init function no GType instances are written.
  if (!e.enumTypeInit) return;
  const std::string& f = *e.enumTypeInit;
  const std::string gtype = codegen::foreignImportName("c_", f);
  cg.group([&] {
    cg.line("type instance O.ParentTypes " + t + " = '[]");
    cg.bline("instance O.HasParentTypes " + t);
  });
  cg.group([&] {
    cg.line("foreign import ccall " + codegen::hsStringLiteral(f) + " " + gtype + " :: ");
    cg.indent([&] { cg.line("IO GType"); });
  });
  cg.group([&] {
    cg.bline("instance B.Types.TypedObject " + t + " where");
    cg.indent([&] { cg.line("glibType = " + gtype); });
  });
  cg.group([&] {
    cg.bline((kind == Kind::Enumeration ? "instance B.Types.BoxedEnum " : "instance B.Types.BoxedFlags ") + t);
  });
}

void genEnumOrFlags(CodeGen& cg, const HaddockSection& section, const gir::Name& name, const gir::Enumeration& e) {
  // C's enumerations take 4 or 8 bytes (foreignEnumType).
  if (e.enumStorageBytes != 4 && e.enumStorageBytes != 8) {
    CodeGen::notImplementedError("Storage of size /= 4 not supported : " + std::to_string(e.enumStorageBytes));
  }
  const std::string t = codegen::upperName(name);
  // For example, name "Color" with member "red" gives upperName of "Color_red" in the same
  // namespace.
  const auto constructor = [&](const gir::EnumerationMember& m) {
    return codegen::upperName(gir::Name{name.namespace_, name.name + "_" + m.enumMemberName});
  };
  // For example, "AnotherColor" carries C values that match no member.
  const std::string catchAll = "Another" + t;

  doc::deprecatedPragma(cg, t, e.enumDeprecated);
  cg.group([&] {
    cg.export_(section, t + "(..)");
    // The boot file gets only the abstract data declaration.
    cg.hsBoot([&] { cg.line("data " + t); });
    doc::writeDocumentation(cg, RelativeDocPosition::DocBeforeSymbol, e.enumDocumentation);
    cg.line("data " + t + " = ");
    cg.indent([&] {
      // The first constructor line starts with two blanks, the width of the
      // "| " of the following ones. Without members the catch-all comes first.
      for (size_t i = 0; i < e.enumMembers.size(); ++i) {
        cg.line((i == 0 ? "  " : "| ") + constructor(e.enumMembers[i]));
        doc::writeDocumentation(cg, RelativeDocPosition::DocAfterSymbol, e.enumMembers[i].enumMemberDoc);
      }
      cg.line((e.enumMembers.empty() ? "  " : "| ") + catchAll + " Int");
      doc::writeHaddock(cg, RelativeDocPosition::DocAfterSymbol, "Catch-all for unknown values");
      cg.line("deriving (Show, Eq)");
    });
  });

  cg.group([&] {
    // fromEnum gives every member its C value. toEnum maps a value back only to its first member:
    // with A = 1 and B = 1, toEnum 1 is A.
    cg.bline("instance P.Enum " + t + " where");
    cg.indent([&] {
      for (const gir::EnumerationMember& m : e.enumMembers) {
        cg.line("fromEnum " + constructor(m) + " = " + std::to_string(m.enumMemberValue));
      }
      cg.line("fromEnum (" + catchAll + " k) = k");
    });
    cg.blank();
    cg.indent([&] {
      // Only the first member of each value maps back.
      std::set<int64_t> seen;
      for (const gir::EnumerationMember& m : e.enumMembers) {
        if (!seen.insert(m.enumMemberValue).second) continue;
        cg.line("toEnum " + std::to_string(m.enumMemberValue) + " = " + constructor(m));
      }
      // Any value not listed lands in the catch-all, whose fromEnum gives it back unchanged.
      cg.line("toEnum k = " + catchAll + " k");
    });
  });

  cg.group([&] {
    cg.line("instance P.Ord " + t + " where");
    // The ordering follows the C values, not the declaration order of the constructors.
    cg.indent([&] { cg.line("compare a b = P.compare (P.fromEnum a) (P.fromEnum b)"); });
  });

  if (e.enumErrorDomain) genErrorDomain(cg, section, t, *e.enumErrorDomain);
}

}  // namespace

namespace {

// The entry's marker line, then the type with its instances, or the failure
// comment; the two kinds spell that comment differently.
void genEnumerationEntry(CodeGen& cg, const gir::Name& name, const gir::Enumeration& e, Kind kind) {
  const bool flags = kind == Kind::Flags;
  cg.commentLine((flags ? "Flags " : "Enum ") + name.name);
  cg.handleCGExc(
      [&](const codegen::CGError& err) {
        // The two kinds spell their failure comment differently.
        cg.line(flags ? "-- XXX Code generation error" : "-- XXX Code Generation error");
        cg.printCGError(err);
      },
      [&] {
        const std::string t = codegen::upperName(name);
        const NamedSection section = flags ? NamedSection::FlagSection : NamedSection::EnumSection;
        // The entry's section and subsection are named by the upper-cased type name.
        genEnumOrFlags(cg, codegen::NamedSubsection{section, t}, name, e);
        genTypeInit(cg, t, e, kind);
        if (flags) cg.group([&] { cg.bline("instance IsGFlag " + t); });
      });
}

}  // namespace

void genEnum(CodeGen& cg, const gir::Name& name, const gir::Enumeration& enumeration) {
  genEnumerationEntry(cg, name, enumeration, Kind::Enumeration);
}

void genFlags(CodeGen& cg, const gir::Name& name, const gir::Enumeration& flags) {
  genEnumerationEntry(cg, name, flags, Kind::Flags);
}

}  // namespace corvane::gen
