// The benches, one file each (NAME_bench.cpp), each run as `vocatix-bench NAME [N]`: N the
// size of its work, the bench's own when none is given. Each prints its figures and returns
// the process's exit status.
#pragma once

#include <string>

namespace bench {

int JournalBench(int count);
int CountBench(int count);
int EngineBench(int count);
int ImportBench(int count);
int BrowseBench(int count);
int PrintBench(int count);
int LettersBench(int count);
int MailingsBench(int count);
int PdfBench(int count);
int LabelsBench(int count);
int EditorBench(int count);
int FindBench(int count);

// `vocatix-bench rss-count DIR`, which the count bench runs in a process of its own.
int RssCount(const std::string& home);

}  // namespace bench
