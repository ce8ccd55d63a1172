// The offsets and sizes written for records with bit fields, compared with
// what the C compiler gives for the installed headers (a probe program built
// with the tests prints them).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "codegen/symbol_naming.h"
#include "gen/callable_fixture.h"
#include "gen/driver.h"
#include "gen/module_fixture.h"

namespace corvane::gen {
namespace {

using namespace module_testing;
using callable_testing::loadNamespace;

// The probe's lines: "<Ns>.<Record> size <n>" and "<Ns>.<Record>.<field> <n>".
struct CRecord {
  // -1 stays for a record whose size line never came from the probe.
  std::int64_t size = -1;
  std::map<std::string, std::int64_t> offsets;  // by field name
};

// Runs the probe through popen, reads its whole output, then sorts each line by its word count:
// three words set a record's size, and two words set one field offset. Without the probe macro the
// map stays empty.
std::map<std::string, CRecord> probeLayouts() {
  std::map<std::string, CRecord> records;
#ifdef CORVANE_C_LAYOUT_PROBE
  FILE* pipe = popen(CORVANE_C_LAYOUT_PROBE, "r");
  if (!pipe) return records;
  std::string out;
  char buffer[4096];
  // Reads in chunks until fread returns 0, so output of any length is kept whole.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  std::istringstream lines(out);
  std::string key, second, third;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    words >> key >> second;
    // Only a size line has a third word ("size" is the second), and its number is the third.
    if (words >> third) {
      records[key].size = std::stoll(third);
    } else {
      // Splitting at the last dot keeps "<Ns>.<Record>" as the key and the field name after it.
      const size_t dot = key.rfind('.');
      records[key.substr(0, dot)].offsets[key.substr(dot + 1)] = std::stoll(second);
    }
  }
#endif
  return records;
}

// What the module writes: the offset of every accessor line by the field's
// camel name, and the size of every allocation or copy of the record.
struct Written {
  std::map<std::string, std::set<std::int64_t>> offsets;
  std::set<std::int64_t> sizes;
};

// Walks the module line by line. An accessor line sets the current field, and every later plusPtr
// offset is filed under that field until the next accessor. Sizes are taken only from allocations
// or copies of this record.
Written writtenLayout(const std::string& typeName, const std::string& module) {
  Written w;
  const std::regex accessor("^(get|set|clear)" + typeName + "(\\w+) s (val )?= liftIO");
  const std::regex offset("`plusPtr` (\\d+)");
  // The record's own allocations and copies (not those of other types).
  const std::regex size("(copyBytes|callocBytes|callocBoxedBytes) (\\d+)( >=> B\\.ManagedPtr\\.wrapPtr " + typeName +
                        "\\)| >>= wrapBoxed " + typeName + "$|$| :: IO \\(Ptr " + typeName + "\\))");
  std::istringstream lines(module);
  std::string current;
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    // m[2] is the part after get/set/clear and the type name, compared below with
    // underscoresToCamelCase of the C field name.
    if (std::regex_search(line, m, accessor)) current = m[2];
    if (std::regex_search(line, m, offset)) w.offsets[current].insert(std::stoll(m[1]));
    if (std::regex_search(line, m, size)) w.sizes.insert(std::stoll(m[2]));
  }
  return w;
}

// at() throws if the Structs module or the record's module was not generated.
const ModuleInfo& structModule(const ModuleInfo& top, const std::string& name) {
  const ModuleInfo& structs = *top.submodules.at("Structs");
  return *structs.submodules.at(name);
}

TEST(InstalledCLayout, WrittenOffsetsAndSizesMatchTheCompiler) {
#ifndef CORVANE_C_LAYOUT_PROBE
  GTEST_SKIP() << "the headers of glib-2.0, gobject-2.0, gdk-3.0, gtk+-3.0 and pango were not found when configuring";
#endif
  const std::map<std::string, CRecord> c = probeLayouts();
  // The probe reports 11 records across the five namespaces; fewer means it failed or its output
  // changed.
  ASSERT_EQ(c.size(), 11u);
  std::map<std::string, std::set<std::string>> accessorFields;  // by record
  for (const auto& [ns, version] : std::vector<std::pair<std::string, std::string>>{
           {"GLib", "2.0"}, {"GObject", "2.0"}, {"Gdk", "3.0"}, {"Gtk", "3.0"}, {"Pango", "1.0"}}) {
    const auto loaded = loadNamespace(ns, version);
    // Each namespace is generated once, and then every probed record whose key starts with that
    // namespace is checked against its module.
    const ModuleInfo top = codegen::genCode(testConfig(ns), loaded.all, codegen::toModulePath(ns),
                                            [&](CodeGen& cg) { genModule(cg, loaded.main); });
    for (const auto& [key, record] : c) {
      if (key.substr(0, key.find('.')) != ns) continue;
      const std::string name = key.substr(key.find('.') + 1);
      const Written w = writtenLayout(name, text(structModule(top, name)));
      EXPECT_FALSE(w.sizes.empty()) << key;
      // Every size the module writes must equal the compiler's, and at least one must be written.
      for (const std::int64_t size : w.sizes) EXPECT_EQ(size, record.size) << key;
      std::map<std::string, std::string> fieldOfCamel;
      for (const auto& [field, _] : record.offsets) fieldOfCamel[codegen::underscoresToCamelCase(field)] = field;
      for (const auto& [camel, offsets] : w.offsets) {
        // An offset written for a field the probe does not report stops this test, because it has
        // nothing to compare with.
        ASSERT_TRUE(fieldOfCamel.count(camel)) << key << ": offset written for " << camel;
        const std::string& field = fieldOfCamel[camel];
        // All of a field's accessors must use one offset, and it must be the compiler's.
        EXPECT_EQ(offsets, std::set<std::int64_t>{record.offsets.at(field)}) << key << "." << field;
        accessorFields[key].insert(field);
      }
    }
  }
  // For ScannerConfig exactly these four probed fields have offsets written in the module.
  EXPECT_EQ(accessorFields["GLib.ScannerConfig"],
            (std::set<std::string>{"cset_skip_characters", "cset_identifier_first", "cset_identifier_nth",
                                   "cpair_comment_single"}));
  EXPECT_TRUE(accessorFields["Gdk.EventKey"].count("group"));
  EXPECT_TRUE(accessorFields["Pango.LayoutLine"].count("runs"));
  EXPECT_TRUE(accessorFields["Pango.AttrSize"].count("size"));
  EXPECT_TRUE(accessorFields["GObject.CClosure"].count("callback"));
  EXPECT_TRUE(accessorFields["Gtk.TextAppearance"].count("rise"));
  EXPECT_TRUE(accessorFields["Gtk.TextAttributes"].count("letter_spacing"));
}

}  // namespace
}  // namespace corvane::gen
