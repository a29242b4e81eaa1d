// The page pool a caller gives the commands is the one their engines start with: a pool too
// small for any engine leaves it unstarted, which each command that starts one says; the fuzz
// harnesses' small pool does the work.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "list_tool/commands.h"
#include "list_tool_fixture.h"
#include "store/engine.h"

namespace vx::list_tool {
namespace {

using EnginePools = ListToolTest;

TEST_F(EnginePools, EachCommandStartsItsEnginesWithThePoolItIsGiven) {
  dir.Write("sample.csv", SampleCsv(60, 2));
  std::ostringstream out, err;
  ASSERT_EQ(Import(dos, "list", dir.File("sample.csv"), {}, out, err), 0) << err.str();
  // Seven page buffers beside the reserve the tool asks for: one fewer than the engine needs.
  const EnginePool tooSmall{30000 + 7 * Engine::kBufferCost}, small{64 * 1024};
  struct Case {
    const char* command;
    std::function<int(EnginePool, std::ostream&)> run;
  };
  const Case cases[] = {
      {"import",
       [&](EnginePool pool, std::ostream& said) {
         ImportOptions options;
         options.pool = pool;
         return Import(dos, "list", dir.File("sample.csv"), options, out, said);
       }},
      {"export",
       [&](EnginePool pool, std::ostream& said) { return Export(dos, "list", dir.File("out.csv"), out, said, pool); }},
      {"repair", [&](EnginePool pool, std::ostream& said) { return Repair(dos, "list", out, said, pool); }},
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
