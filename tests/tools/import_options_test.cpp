// The import's options as the command line takes them: by name, anywhere after the command,
// today's forms kept.
#include <gtest/gtest.h>

#include <string>

#include "list_tool_fixture.h"
#include "support/command_output.h"

namespace vx::list_tool {
namespace {

struct Options : ListToolTest {
  // The tool's output and its exit code ("exit=N" on the last line), run in the directory.
  std::string Run(const std::string& arguments) {
    // The cd makes bare names such as long.csv resolve in the test directory. 2>&1 merges the
    // errors into the output, and the echo adds the exit code of the last command run.
    return test::CommandOutput("cd " + dir.path() + " && " + VOCATIX_LISTS_BINARY + " " + arguments +
                               " 2>&1; echo exit=$?");
  }
};

TEST_F(Options, ImportOptionsGoAnywhereAfterTheCommand) {
  // A Company of 40 characters is beyond the limit, so the import fails unless --cut is given.
  dir.Write("long.csv", "Company,LastName\n" + std::string(40, 'C') + ",Smith\n");
  // Semicolon-separated; the f case needs the delimiter, the encoding and both maps, and case i
  // shows the delimiter alone is refused.
  dir.Write("semi.csv", "Firma;Extra\nCaf\xE9, Inc;x\n");
  dir.Write("card.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann\nORG:Acme\nEND:VCARD\n");
  struct Case {
    std::string arguments;
    const char* said;  // part of the output, the exit code included
  };
  // The cases run in order on one directory. List b is imported again with --skip-duplicates and
  // adds none, and list j, made from card.vcf, is what the export cases write. Exit 2 is a bad
  // command line, exit 1 bad data.
  const Case cases[] = {
      {"import a long.csv", "exit=1"},
      {"import b long.csv --cut", "imported 1 employers into b\n"},
      {"import c --cut long.csv --journal", "imported 1 employers into c (journaled)"},
      {"import d long.csv --cutt", "exit=2"},
      {"import e long.csv extra", "exit=2"},
      {"import f semi.csv --delimiter semicolon --encoding latin1 --map Firma=Company --map Extra=",
       "imported 1 employers into f\n"},
      {"import g semi.csv --delimiter colon", "--delimiter must be comma, semicolon or tab, not \"colon\""},
      {"import h semi.csv --encoding ebcdic", "--encoding must be utf-8, latin1 or cp1252, not \"ebcdic\""},
      {"import i semi.csv --delimiter semicolon", "exit=1"},
      {"import b long.csv --cut --skip-duplicates", "imported 0 employers into b\n"},
      {"import j card.vcf", "imported 1 employers into j\n"},
      {"import k - --format vcard < card.vcf", "imported 1 employers into k\n"},
      {"import l card.vcf --format csv", "exit=1"},
      {"import m card.vcf --format pdf", "--format must be csv or vcard, not \"pdf\""},
      {"export j - --vcard", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann Lee\r\n"},
      {"export j - --format vcard", "N:Lee;Ann;;;\r\nORG:Acme\r\nEND:VCARD\r\nexported 1 employers to standard output"},
      {"export j out.vcf && head -c 11 out.vcf", "BEGIN:VCARD"},
      {"export j -", "Locked,Salutation"},
  };
  for (const Case& c : cases) {
    // No trace is set; a failure prints the arguments and the whole output instead.
    const std::string output = Run(c.arguments);
    EXPECT_NE(output.find(c.said), std::string::npos) << c.arguments << "\n" << output;
  }
}

}  // namespace
}  // namespace vx::list_tool
