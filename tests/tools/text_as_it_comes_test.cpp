// Contacts files as spreadsheets and older programs write them: semicolons or tabs between the
// fields, Latin-1 or Windows-1252 text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "list_tool/commands.h"
#include "list_tool_fixture.h"

namespace vx::list_tool {
namespace {

// Shares one out and one err across every import in a test, so messages pile up; only the Windows
// case clears out.
struct TextAsItComes : ListToolTest {
  std::ostringstream out, err;

  // Writes the bytes to block.csv and imports that file into the block of the same name, through
  // the plain dos with no faults.
  int Import(const std::string& block, const std::string& bytes, const ImportOptions& options = {}) {
    dir.Write(block + ".csv", bytes);
    return list_tool::Import(dos, block, dir.File(block + ".csv"), options, out, err);
  }
  // The first employer as the export writes it (UTF-8).
  std::vector<std::string> First(const std::string& block) {
    // Row 0 is the export's header row, so the first employer is row 1; an empty vector means no
    // employer came out.
    const auto rows = ExportedRows(block);
    return rows.size() > 1 ? rows[1].fields : std::vector<std::string>{};
  }
};

TEST_F(TextAsItComes, TheDelimiterIsTheOneTheHeaderRowHolds) {
  struct Case {
    const char* what;
    std::string bytes;
    char delimiter;  // given, or 0
    const char* company;
  };
  const Case cases[] = {
      {"semicolons", "Company;LastName;Notes1\r\nAcme, Inc;Smith;\"a; b\"\r\n", 0, "Acme, Inc"},
      {"tabs", "Company\tLastName\tState\nBeta; Sons\tJones\tOH\n", 0, "Beta; Sons"},
      {"commas", "Company,LastName\n\"Gamma; Co\",Brown\n", 0, "Gamma; Co"},
      {"a quoted name holding semicolons", "Company,LastName,\"Notes; all; of; them\"\nDelta,Green,x\n", 0, "Delta"},
      {"given where one column shows none", "Company\nEpsilon, Ltd\n", ';', "Epsilon, Ltd"},
  };
  // Each case gets its own block, list1 to list5, so the checks after the loop can still read
  // list1 and list2.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportOptions options;
    options.delimiter = c.delimiter;
    const std::string block = "list" + std::to_string(++n);
    ASSERT_EQ(Import(block, c.bytes, options), 0) << err.str();
    const auto first = First(block);
    // Every exported row has 16 fields: index 6 is Company, 4 LastName, 9 State and 13 Notes1.
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(first[6], c.company);
  }
  // With no delimiter given, "Epsilon, Ltd" splits into two fields under a one-column header, and
  // the import fails.
  EXPECT_EQ(Import("plain", "Company\nEpsilon, Ltd\n"), 1) << "a comma splits the row when none is given";
  EXPECT_EQ(First("list1")[13], "a; b");
  EXPECT_EQ(First("list2")[9], "OH");
}

TEST_F(TextAsItComes, Latin1AndWindows1252TextIsReadAsSuch) {
  const std::string latin1 = "Company,LastName\nCaf\xE9 Ol\xE9,M\xFCller\n";
  EXPECT_EQ(Import("utf8", latin1), 1);
  EXPECT_NE(err.str().find("line 2: Company holds bytes that are not UTF-8 (column \"Company\": "), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("is not UTF-8 text: try --encoding cp1252 (Windows) or --encoding latin1"),
            std::string::npos)
      << err.str();
  // A failed import leaves no data file behind.
  EXPECT_FALSE(dir.Exists("utf8.DAT"));

  ImportOptions options;
  options.encoding = Encoding::Latin1;
  ASSERT_EQ(Import("latin", latin1, options), 0) << err.str();
  auto first = First("latin");
  EXPECT_EQ(first[6], "Caf\xC3\xA9 Ol\xC3\xA9");
  EXPECT_EQ(first[4], "M\xC3\xBCller");

  // Windows' quotes and euro sign have no CP437 code: their plain forms, counted.
  options.encoding = Encoding::Cp1252;
  // Cleared so that the count checked below comes from this import alone.
  out.str("");
  // Five bytes have no CP437 code: 0x93, 0x94, 0x80 and 0x8A twice, which matches the count of 5.
  ASSERT_EQ(Import("windows", "Company;LastName\n\x93Z\xE9ro\x94 \x80;\x8A\x61\x8Arka\n", options), 0) << err.str();
  first = First("windows");
  EXPECT_EQ(first[6], "\"Z\xC3\xA9ro\" EUR");
  EXPECT_EQ(first[4], "SaSrka");
  EXPECT_NE(out.str().find("5 characters with no CP437 code took a plain form"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace vx::list_tool
