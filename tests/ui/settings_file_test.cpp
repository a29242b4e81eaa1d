// vocatix.ini: each writer changes its own keys and keeps every other byte; values are UTF-8.
#include "ui/settings_file.h"

#include <gtest/gtest.h>

#include "host/posix_dos.h"
#include "support/fault_dos.h"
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
                                 {"search.start", Cp437AsSetting("B\x82")}}),  // é as the program holds it
            "");
  EXPECT_EQ(dir.Read("vocatix.ini"),
            "[labels]\r\nlabel=Avery L7160\r\nenvelope=EnvDL\r\nstart=7\r\n[mine]\r\nnote=kept\r\n"
            "[search]\r\nstart=B\xC3\xA9\r\n");
  const Settings read = ReadSettings(dos);
  EXPECT_EQ(read.at("labels.envelope"), "EnvDL");
  EXPECT_EQ(read.at("mine.note"), "kept");
  EXPECT_EQ(SettingAsCp437(read.at("search.start")), "B\x82")
      << "UTF-8 in the file, the program's characters in memory";
}

// A person's edits survive a rewrite byte for byte: whatever follows a Ctrl-Z, characters the
// program's character set lacks, Linux line ends, a byte-order mark, a last line without its end.
TEST(SettingsFile, EveryLineNobodyChangesIsWrittenBackByteForByte) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // with labels.label set to "Avery 5163"
  };
  const Case cases[] = {
      {"a Ctrl-Z", "[labels]\r\nlabel=Avery 5160\r\n\x1A[printer]\r\ndestination=pdf:PRINTOUT\r\n",
       "[labels]\r\nlabel=Avery 5163\r\n\x1A[printer]\r\ndestination=pdf:PRINTOUT\r\n"},
      {"characters outside CP437",
       "[printer]\r\ndestination=pdf:/home/\xC5\x82ukasz/Bewerbungen \xE2\x9C\x93\r\n[labels]\r\nlabel=Avery 5160\r\n",
       "[printer]\r\ndestination=pdf:/home/\xC5\x82ukasz/Bewerbungen \xE2\x9C\x93\r\n[labels]\r\nlabel=Avery 5163\r\n"},
      {"LF line ends and a comment", "; mine\n[labels]\nlabel=Avery 5160\nenvelope=EnvDL\n",
       "; mine\n[labels]\nlabel=Avery 5163\nenvelope=EnvDL\n"},
      {"a byte-order mark", "\xEF\xBB\xBFlabels=none\r\n[labels]\r\nlabel=x\r\n",
       "\xEF\xBB\xBFlabels=none\r\n[labels]\r\nlabel=Avery 5163\r\n"},
      {"no end on the last line, a new key after it", "[labels]\r\nenvelope=EnvDL",
       "[labels]\r\nenvelope=EnvDL\r\nlabel=Avery 5163\r\n"},
      {"not UTF-8 at all", "[x]\r\nname=M\x81ller\r\n", "[x]\r\nname=M\x81ller\r\n[labels]\r\nlabel=Avery 5163\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    PosixDos dos(dir.path());
    dir.Write("vocatix.ini", c.before);
    ASSERT_EQ(UpdateSettings(dos, {{"labels.label", "Avery 5163"}}), "");
    EXPECT_EQ(dir.Read("vocatix.ini"), c.after);
  }
}

TEST(SettingsFile, ValuesAreReadAndWrittenAsUtf8) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  const std::string folder = "pdfeach:/home/\xC5\x82ukasz/\xE6\x9D\xB1\xE4\xBA\xAC";  // ł, 東京: none of them in CP437
  ASSERT_EQ(UpdateSettings(dos, {{"printer.destination", folder}}), "");
  EXPECT_EQ(dir.Read("vocatix.ini"), "[printer]\r\ndestination=" + folder + "\r\n");
  EXPECT_EQ(ReadSettings(dos).at("printer.destination"), folder);
  dir.Write("vocatix.ini", "\xEF\xBB\xBF[search]\r\nstart=M\xC3\xBC\r\n[x]\r\nold=M\x81\r\n");
  const Settings read = ReadSettings(dos);
  EXPECT_EQ(SettingAsCp437(read.at("search.start")), "M\x81") << "after a byte-order mark";
  EXPECT_EQ(SettingAsCp437(read.at("x.old")), "M\x81") << "a value that is not UTF-8 as CP437";
}

// A file that is there but cannot be read is not replaced by one of the new keys alone, nor is
// a value that would break its lines written.
TEST(SettingsFile, WhatCannotBeKeptWholeIsNotWritten) {
  test::TempDir dir;
  PosixDos posix(dir.path());
  FaultDos dos(posix);
  const std::string mine = "[labels]\r\nlabel=Avery 5160\r\n[mine]\r\nnote=kept\r\n";
  dir.Write("vocatix.ini", mine);
  dos.FailNth(DosOp::Read, 1, dos_error::kReadFault);
  EXPECT_NE(UpdateSettings(dos, {{"labels.label", "Avery 5163"}}), "");
  EXPECT_EQ(UpdateSettings(dos, {{"labels.label", "a\r\n[mine]"}}), "the setting labels.label holds a line break");
  EXPECT_EQ(dir.Read("vocatix.ini"), mine);
  dir.Write("vocatix.ini", std::string(2 << 20, ';'));
  EXPECT_TRUE(ReadSettings(dos).empty());
  EXPECT_NE(UpdateSettings(dos, {{"labels.label", "Avery 5163"}}), "") << "a file larger than any settings file";
  EXPECT_EQ(dir.Read("vocatix.ini").size(), size_t{2 << 20});
}

}  // namespace
}  // namespace vx
