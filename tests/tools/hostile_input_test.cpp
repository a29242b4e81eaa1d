// Files that would cost without bound: rows without end, columns by the thousand, cards whose
// lines never stop, problems by the hundred. Each is refused with a message naming its limit,
// or read within it.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "list_tool/commands.h"
#include "list_tool/formats/csv.h"
#include "list_tool/formats/vcard.h"
#include "list_tool_fixture.h"

namespace vx::list_tool {
namespace {

constexpr size_t kMegabyte = size_t{1} << 20;

struct HostileInput : ListToolTest {
  std::ostringstream out, err;

  int Import(const std::string& file, const std::string& bytes, const ImportOptions& options = {}) {
    dir.Write(file, bytes);
    out.str("");
    err.str("");
    return list_tool::Import(dos, "list", dir.File(file), options, out, err);
  }
};

std::string Columns(size_t count) {
  std::string header = "Company";
  for (size_t i = 1; i < count; ++i) header += ",Column " + std::to_string(i);
  return header + "\n";
}

TEST_F(HostileInput, ACsvRowBeyondItsLimitsIsRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {
      {"a header of 1,001 columns", Columns(1001) + "Acme" + std::string(1000, ',') + "\n",
       ", line 1: a row of more than 1000 fields: an import takes at most 1000 columns"},
      {"a row of 1,001 fields", "Company\nAcme\nBeta" + std::string(1000, ',') + "\n",
       ", line 3: a row of more than 1000 fields"},
      {"a header line of more than 1 MB", std::string(kMegabyte + 1, 'C') + "\nAcme\n",
       ", line 1: a row longer than 1 MB (is a quote left open?): an import takes rows of at most 1 MB"},
      {"a quote left open", "Company,Notes1\nAcme,\"open" + std::string(2 * kMegabyte, '\n') + "\"\n",
       ", line 2: a row longer than 1 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Import("in.csv", c.bytes), 1);
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str().substr(0, 2000);
    EXPECT_FALSE(dir.Exists("list.DAT"));
  }
}

TEST_F(HostileInput, ACsvRowAtItsLimitsIsRead) {
  // 1,000 columns; a row of 1 MB, its long column left out.
  ASSERT_EQ(Import("wide.csv", Columns(1000) + "Acme" + std::string(999, ',') + "\n"), 0) << err.str();
  EXPECT_NE(out.str().find("999 columns not imported"), std::string::npos) << out.str().substr(0, 300);
  const std::string row = "Beta," + std::string(kMegabyte - 5, 'x');
  ASSERT_EQ(row.size(), CsvReader::kLongestRow);
  ImportOptions options;
  options.maps = {"Junk="};
  ASSERT_EQ(Import("long.csv", "Company,Junk\r\n" + row + "\r\n", options), 0) << err.str().substr(0, 300);
  EXPECT_NE(out.str().find("imported 1 employers"), std::string::npos) << out.str().substr(0, 300);
}

std::string Card(const std::string& lines) { return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n"; }

// A vCard file's problems are listed as a CSV file's are: the first hundred cards in full, then
// their number; a card with several problems is one bad card.
TEST_F(HostileInput, AVcardFilesProblemsAreListedAHundredThenCounted) {
  std::string cards = Card("N:Lee;Ann\r\nnot a property\r\nnor this\r\n");
  for (int i = 1; i < 130; ++i) cards += Card("N:Lee;Ann\r\nnot a property\r\n");
  EXPECT_EQ(Import("cards.vcf", cards), 1);
  const std::string said = err.str();
  EXPECT_NE(said.find("cards.vcf, line 4: \"not a property\" is no vCard property\n"), std::string::npos) << said;
  EXPECT_NE(said.find("cards.vcf, line 5: \"nor this\" is no vCard property\n"), std::string::npos) << said;
  EXPECT_EQ(Count(said, "is no vCard property"), 101u) << said;
  EXPECT_NE(said.find("and 30 more bad cards\n"), std::string::npos) << said;
  EXPECT_NE(said.find("130 cards are bad; nothing was imported\n"), std::string::npos) << said;
  EXPECT_FALSE(dir.Exists("list.DAT"));
}

// A line of more than 1 MB (its folds joined) is passed over when nothing takes its property
// (a photo), and makes its card bad when something would.
TEST_F(HostileInput, AVcardLineBeyond1MBIsPassedOverOrRefused) {
  const std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:" + std::string(2 * kMegabyte, 'A') + "\r\n";
  ASSERT_EQ(Import("photo.vcf", Card("N:Lee;Ann\r\n" + photo + "ORG:Acme\r\n")), 0) << err.str().substr(0, 300);
  EXPECT_NE(out.str().find("1 property not imported: \"PHOTO\""), std::string::npos) << out.str().substr(0, 300);
  EXPECT_NE(out.str().find("imported 1 employers"), std::string::npos);

  std::string folded = "NOTE:";
  for (size_t i = 0; i < kMegabyte / 1000 + 1; ++i) folded += std::string(1000, 'n') + "\r\n ";
  EXPECT_EQ(Import("note.vcf", Card("N:Lee;Bo\r\n" + folded + "x\r\n")), 1);
  EXPECT_NE(err.str().find("note.vcf, line 4: NOTE is longer than 1 MB\n"), std::string::npos)
      << err.str().substr(0, 300);
  EXPECT_NE(err.str().find("1 card is bad; nothing was imported"), std::string::npos) << err.str().substr(0, 300);

  std::string notes = "N:Lee;Cy\r\n";
  for (int i = 0; i < 3; ++i) notes += "NOTE:" + std::string(kMegabyte / 2, 'n') + "\r\n";
  EXPECT_EQ(Import("notes.vcf", Card(notes)), 1);
  EXPECT_NE(err.str().find("notes.vcf, line 6: NOTE holds more than 1 MB in all\n"), std::string::npos)
      << err.str().substr(0, 300);
}

// Cards made one at a time, as asked for; how many bytes were handed out is known.
class CardSource : public std::streambuf {
 public:
  explicit CardSource(int cards) : left_(cards) {}
  size_t handedOut = 0;
  static std::string CardText(int n) {
    return Card("N:Lee" + std::to_string(n) + ";Ann\r\nORG:Acme\r\nNOTE:" + std::string(200, 'n') + "\r\n");
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (left_ == 0) return traits_type::eof();
    card_ = CardText(left_--);
    handedOut += card_.size();
    setg(card_.data(), card_.data(), card_.data() + card_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  int left_;
  std::string card_;
};

// The cards of a file are handed on as they are read: each while no more than the card after
// it has been read, so that a file of any size costs one card.
TEST(VcardReading, EachCardIsHandedOnBeforeTheRestIsRead) {
  struct Sink : VcardSink {
    CardSource* source = nullptr;
    std::vector<size_t> readAt;  // bytes handed out when each card came
    bool Card(const ContactRow&) override {
      readAt.push_back(source->handedOut);
      return true;
    }
    void Problem(int, int, const std::string& what) override { ADD_FAILURE() << what; }
    void Unread(const std::string& name) override { ADD_FAILURE() << name; }
  };
  constexpr int kCards = 5000;
  CardSource source(kCards);
  Sink sink;
  sink.source = &source;
  ReadVcards(source, Encoding::Utf8, sink);
  ASSERT_EQ(sink.readAt.size(), static_cast<size_t>(kCards));
  const size_t card = CardSource::CardText(kCards).size();
  for (size_t i = 0; i < sink.readAt.size(); ++i) ASSERT_LE(sink.readAt[i], (i + 2) * card) << "card " << i;
}

}  // namespace
}  // namespace vx::list_tool
