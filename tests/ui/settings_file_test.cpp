// vocatix.ini: each writer changes its own keys and keeps every other line.
#include "ui/settings_file.h"

#include <gtest/gtest.h>

#include "host/posix_dos.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

TEST(SettingsFile, KeysChangeInPlaceNewOnesJoinTheirSectionOthersStay) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  EXPECT_TRUE(ReadSettings(dos).empty()) << "no file: nothing remembered";
  dir.Write("vocatix.ini", "[labels]\r\nlabel=Avery 5160\r\nenvelope=EnvDL\r\n[mine]\r\nnote=kept\r\n");
  ASSERT_EQ(UpdateSettings(dos, {{"labels.label", "Avery L7160"},
                                 {"labels.start", "7"},
                                 {"search.start", "B\x82"}}),  // é as the program holds it
            "");
  EXPECT_EQ(dir.Read("vocatix.ini"),
            "[labels]\r\nlabel=Avery L7160\r\nenvelope=EnvDL\r\nstart=7\r\n[mine]\r\nnote=kept\r\n"
            "[search]\r\nstart=B\xC3\xA9\r\n");
  const Settings read = ReadSettings(dos);
  EXPECT_EQ(read.at("labels.envelope"), "EnvDL");
  EXPECT_EQ(read.at("mine.note"), "kept");
  EXPECT_EQ(read.at("search.start"), "B\x82") << "UTF-8 in the file, the program's characters in memory";
}

}  // namespace
}  // namespace vx
