// The engine options a caller gives the commands are the ones their engines start with: a page
// pool too small for any engine leaves it unstarted, which each command that starts one says;
// the fuzz harnesses' small pool does the work.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "list_tool/commands.h"
#include "list_tool_fixture.h"
#include "store/engine.h"

namespace vx::list_tool {
namespace {

using EnginePools = ListToolTest;

TEST_F(EnginePools, EachCommandStartsItsEnginesWithTheOptionsItIsGiven) {
  dir.Write("sample.csv", SampleCsv(60, 2));
  std::ostringstream out, err;
  ASSERT_EQ(Import(dos, "list", dir.File("sample.csv"), {}, out, err), 0) << err.str();
  // Seven page buffers: one fewer than the engine needs.
  const EngineOptions tooSmall{.poolBytes = 7 * Engine::kBufferCost}, small{.poolBytes = 64 * 1024};
  struct Case {
    const char* command;
    std::function<int(const EngineOptions&, std::ostream&)> run;
  };
  const Case cases[] = {
      {"import",
       [&](const EngineOptions& engine, std::ostream& said) {
         ImportOptions options;
         options.engine = engine;
         return Import(dos, "list", dir.File("sample.csv"), options, out, said);
       }},
      {"export", [&](const EngineOptions& engine,
                     std::ostream& said) { return Export(dos, "list", dir.File("out.csv"), out, said, engine); }},
      {"repair",
       [&](const EngineOptions& engine, std::ostream& said) { return Repair(dos, "list", out, said, engine); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::ostringstream said;
    EXPECT_EQ(c.run(tooSmall, said), 1);
    EXPECT_NE(said.str().find("error 10455: the record engine is not started"), std::string::npos) << said.str();
    std::ostringstream fine;
    EXPECT_EQ(c.run(small, fine), 0) << fine.str();
  }
  EXPECT_EQ(ExportedRows("list").size(), 121u) << "the header and the sample twice";
}

}  // namespace
}  // namespace vx::list_tool
