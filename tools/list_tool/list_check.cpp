/*
 * Checks an employer list's data and index files, collecting problems, notes and facts into a
 * CheckReport. CheckList builds a Checker whose Run goes in order: a leftover replacing file stops
 * everything; otherwise the journal is checked, then the data header and free chain, and only if
 * those allow it, the index tree and the records no entry names. The data pass fills free_ and
 * slots_, which the index pass needs to judge each entry's record. The index pass fills
 * entriesOf_, which the final pass reads. Problems of one kind beyond twenty are counted rather
 * than listed.
 */
#include "list_tool/list_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "employer/employer.h"
#include "host/cp437.h"
#include "list_tool/employer_slot.h"
#include "list_tool/list_file_reader.h"
#include "store/bytes.h"
#include "store/file_block.h"
#include "store/index_page.h"

namespace vx::lists {
namespace {

// A key as the terminal shows it: the list's CP437 text in UTF-8, trailing blanks dropped.
std::string Shown(const std::string& key) { return Cp437ToUtf8(TrimTrailingBlanks(key)); }

// Applied per kind as Problem counts them: with 25 "tree" problems, 20 are listed and Finish adds
// "... and 5 more: tree".
constexpr size_t kMostListed = 20;  // problems of one kind listed before the rest are counted

bool AllZero(const uint8_t* bytes, size_t count) {
  return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

// Holds the report by reference and fills it as Run proceeds; its counters and sets start empty
// and only grow, so each Checker runs once.
class Checker {
 public:
  // data_ and index_ are initialized from names_, so they must stay declared after it in the
  // class.
  Checker(Dos& dos, const std::string& blockName, CheckReport& report)
      : dos_(dos),
        names_(FileNamesOf(blockName)),
        report_(report),
        data_(dos, names_.data),
        index_(dos, names_.index) {}

  void Run() {
    // A replacing file makes the other checks meaningless, so Run reports it alone; Finish is
    // skipped since nothing has been counted yet.
    if (dos_.GetAttributes(names_.replacing).ok()) {
      report_.problems.push_back(
          "a repair stopped while it put the rebuilt files in place: the index may not be the "
          "data file's ('repair' finishes it)");
      return;
    }
    CheckJournal();
    // The index and the unindexed records are checked only when the data header is readable and
    // has the employer shape, since both read records through recordLength_ and free_.
    if (CheckDataFile()) {
      CheckIndexFile();
      CheckUnindexed();
    }
    Finish();
  }

 private:
  // Problems of a known kind go through here to be counted; the ones pushed straight onto the
  // report are never counted or cut off.
  void Problem(const std::string& kind, const std::string& text) {
    if (++counts_[kind] <= kMostListed) report_.problems.push_back(text);
  }
  void Finish() {
    for (auto& [kind, count] : counts_)
      if (count > kMostListed)
        report_.problems.push_back("... and " + std::to_string(count - kMostListed) + " more: " + kind);
  }

  // A journal is a file of its own; anything else in its place keeps the list from opening.
  void CheckJournal() {
    // An opened journal larger than one byte counts as holding a change; a journal of zero or one
    // byte is not reported.
    const auto opened = dos_.Open(names_.journal, OpenMode::ReadOnly);
    if (opened.ok()) {
      const auto size = dos_.Seek(opened.value, 0, SeekOrigin::End);
      dos_.Close(opened.value);
      if (size.ok() && size.value > 1)
        Problem("journal", names_.journal + " holds an unfinished change (" + std::to_string(size.value) +
                               " bytes): opening the list or 'repair' rolls it back");
      return;
    }
    // Having no journal at all is the normal state.
    if (opened.error == dos_error::kFileNotFound || opened.error == dos_error::kPathNotFound) return;
    // Open failed for another reason: the attributes only choose between the directory wording and
    // the general one.
    const auto attributes = dos_.GetAttributes(names_.journal);
    Problem("journal", names_.journal +
                           (attributes.ok() && attributes.value.directory
                                ? " is a directory"
                                : " is not an ordinary file (a device, a pipe or a link to one) or cannot be read") +
                           ", so the list cannot be opened ('repair' moves it aside)");
  }

  // The header, the size and the free chain. False when the rest cannot be checked.
  bool CheckDataFile() {
    // Read returns null both when the file is closed and when it is shorter than asked, so IsOpen
    // tells the two cases apart.
    const uint8_t* h = data_.Read(0, kDataHeaderSize);
    if (!data_.IsOpen()) {
      report_.problems.push_back(names_.data + " cannot be read");
      return false;
    }
    if (!h) {
      report_.problems.push_back(names_.data + " is shorter than its header");
      return false;
    }
    // Header fields as read: free-chain head at offset 0, free count at 4, allocated slots at 8,
    // record length at 12, index count at byte 16, in-use flag at byte 20.
    freeHead_ = GetI32(h);
    freeCount_ = GetI32(h + 4);
    allocated_ = GetI32(h + 8);
    recordLength_ = GetI32(h + 12);
    indexCount_ = h[16];
    const bool inUse = h[20] != 0;
    // A record length of at least 21 also keeps the slot arithmetic below from dividing by zero or
    // by a negative length.
    if (recordLength_ < 21 || allocated_ < 0 || freeCount_ < 0 || freeCount_ > allocated_) {
      report_.problems.push_back(names_.data + ": the header is damaged");
      return false;
    }
    if (inUse) Problem("in use", "the in-use flag is set: a change was not closed properly ('repair' clears it)");
    // Slot 0 holds the header, hence the minus one. With 351-byte records, a file of 3,861 bytes
    // holds 3861 / 351 = 11 records, so 10 slots. A file of 3,900 bytes gives the same 10 slots
    // and a tail of 39 bytes, which is noted only when all allocated slots are present.
    const int64_t slotsInFile = data_.Size() / recordLength_ - 1;
    if (slotsInFile < allocated_)
      Problem("size", names_.data + " is shorter than its " + std::to_string(allocated_) + " slots");
    else if (const int64_t tail = data_.Size() % recordLength_)
      report_.notes.push_back(names_.data + " ends in " + std::to_string(tail) +
                              " bytes that are no whole slot; the list never reads them");
    NoteUnreadHeaderBytes();
    // Slots the file holds; those the header counts beyond them are reported above.
    slots_ = static_cast<int32_t>(std::min<int64_t>(allocated_, std::max<int64_t>(slotsInFile, 0)));
    // Both vectors are indexed by slot number, 1 to slots_; element 0 is unused.
    entriesOf_.assign(static_cast<size_t>(slots_) + 1, 0);
    free_.assign(static_cast<size_t>(slots_) + 1, false);
    CheckFreeChain();
    // The facts use the header's counts even when the chain disagrees with them.
    report_.facts.push_back(std::to_string(allocated_ - freeCount_) + " records in use, " + std::to_string(freeCount_) +
                            " free slots");
    // A shape problem ends the data check after the free chain and facts, so the index is never
    // checked against records of another kind.
    if (recordLength_ != static_cast<int32_t>(kEmployerRecordSize)) {
      Problem("shape", "records are " + std::to_string(recordLength_) + " bytes, not the employer record's 351");
      return false;
    }
    if (indexCount_ != 1) {
      Problem("shape", "the list has " + std::to_string(indexCount_) + " indexes, not one");
      return false;
    }
    return true;
  }

  // Behind the header, the header's slot is zero as the engine writes it. (Only an employer
  // list's slot is looked at: a damaged record length could ask for gigabytes.)
  void NoteUnreadHeaderBytes() {
    if (recordLength_ != static_cast<int32_t>(kEmployerRecordSize)) return;
    const size_t rest = kEmployerRecordSize - kDataHeaderSize;
    if (const uint8_t* bytes = data_.Read(kDataHeaderSize, rest); bytes && !AllZero(bytes, rest))
      report_.notes.push_back("the header slot of " + names_.data +
                              " holds bytes that are not zero behind its header; the list never reads them");
  }

  // Walks the free chain from freeHead_ to the -1 that ends it, marking each slot in free_ and
  // counting it against freeCount_.
  void CheckFreeChain() {
    int32_t held = 0;
    for (int32_t link = freeHead_; link != -1;) {
      // A link outside 1..allocated_, or a loop, makes free_ unreliable; chainSound_ then turns
      // false, and CheckEntry and CheckUnindexed do nothing.
      if (link < 1 || link > allocated_) {
        Problem("free chain",
                "the free chain holds slot " + std::to_string(link) + ", outside 1.." + std::to_string(allocated_));
        chainSound_ = false;
        return;
      }
      // Returning here also skips the count comparison below.
      if (link > slots_) return;  // beyond the file's end, reported with its size
      if (free_[static_cast<size_t>(link)]) {
        Problem("free chain", "the free chain loops at slot " + std::to_string(link));
        chainSound_ = false;
        return;
      }
      free_[static_cast<size_t>(link)] = true;
      ++held;
      const uint8_t* slot = data_.Read(static_cast<int64_t>(link) * recordLength_, 4);
      // An unreadable link ends the walk, again without the count comparison.
      if (!slot) return;
      link = GetI32(slot);
    }
    // Only reached when the chain ran to -1: a header counting 5 with a chain of 3 gives "counts 5
    // free slots, the chain holds 3".
    if (held != freeCount_)
      Problem("free chain", "the header counts " + std::to_string(freeCount_) + " free slots, the chain holds " +
                                std::to_string(held));
  }

  // Reads the index header, then walks the tree from its root in key order, then walks the free
  // page chain, and compares the header's entry and page counts with what was found. A failure
  // before the walk sets indexRead_ false, which stops CheckUnindexed.
  void CheckIndexFile() {
    const uint8_t* ih = index_.Read(0, kIndexHeaderSize);
    if (!index_.IsOpen()) {
      report_.problems.push_back(names_.index + " cannot be read");
      indexRead_ = false;
      return;
    }
    if (!ih) {
      report_.problems.push_back(names_.index + " is shorter than its header");
      indexRead_ = false;
      return;
    }
    // Header fields as read: free page head at 0, free page count at 4, pages at 8, page size at
    // 12, root at 16, duplicates flag at byte 20, entry count at 22.
    const int32_t pageFreeHead = GetI32(ih), pageFreeCount = GetI32(ih + 4);
    pages_ = GetI32(ih + 8);
    pageSize_ = GetI32(ih + 12);
    const int32_t root = GetI32(ih + 16), entryCount = GetI32(ih + 22);
    duplicates_ = ih[20] != 0;
    // The key length follows from the page size. A page size of 1,246 gives (1246 - 6) / 62 - 9 =
    // 11. A size such as 1,000, where the size minus 6 is no multiple of 62, gives 0, which the
    // next line treats as a damaged header.
    keyLength_ = pageSize_ >= 6 && (pageSize_ - 6) % 62 == 0 ? (pageSize_ - 6) / 62 - 9 : 0;
    if (keyLength_ < 1 || keyLength_ > kMaxKeyLength || pages_ < 0 || root < 0 || root > pages_ || pageFreeCount < 0) {
      report_.problems.push_back(names_.index + ": the header is damaged");
      indexRead_ = false;
      return;
    }
    NoteUnreadIndexBytes();
    // A root of 0 means an empty tree: no page is visited and entries_ stays 0.
    if (root != 0) VisitPage(root, 1, true);
    if (entries_ != entryCount)
      Problem("count", "the header counts " + std::to_string(entryCount) + " entries, the tree holds " +
                           std::to_string(entries_));
    const int32_t freePages = CheckFreePages(pageFreeHead, pageFreeCount);
    // Only pages missing from both the tree and the free chain are reported here; a page that is
    // in both is reported by CheckFreePages.
    if (static_cast<int64_t>(treePages_.size()) + freePages < pages_)
      Problem("free pages", std::to_string(pages_ - static_cast<int64_t>(treePages_.size()) - freePages) +
                                " pages are neither in the tree nor free");
    report_.facts.push_back(std::to_string(entries_) + " index entries on " + std::to_string(treePages_.size()) +
                            " pages, " + std::to_string(freePages) + " free pages");
  }

  // Page 0 holds the header; the rest of that page is expected to be zero.
  void NoteUnreadIndexBytes() {
    const size_t rest = static_cast<size_t>(pageSize_) - kIndexHeaderSize;
    if (const uint8_t* bytes = index_.Read(kIndexHeaderSize, rest); bytes && !AllZero(bytes, rest))
      report_.notes.push_back("the header page of " + names_.index +
                              " holds bytes that are not zero behind its header; the list never reads them");
    // A tail is noted only when the file holds more whole pages than pages_. For example, with
    // 1,246-byte pages, pages_ 3 and a file of 4,994 bytes, 4994 / 1246 = 4 > 3, leaving 10 bytes
    // over.
    if (index_.Size() / pageSize_ > pages_)
      if (const int64_t tail = index_.Size() % pageSize_)
        report_.notes.push_back(names_.index + " ends in " + std::to_string(tail) +
                                " bytes that are no whole page; the list never reads them");
  }

  // A recursive in-order walk: child 0, item 1, child 1, item 2 and so on up to the last child, so
  // entries reach the order check in key order; the root is at depth 1.
  void VisitPage(int32_t page, int depth, bool isRoot) {
    // The depth limit also bounds the recursion.
    if (depth > kMaxDepth) return Problem("tree", "the tree is deeper than 8 levels");
    if (page < 1 || page > pages_) return Problem("tree", "a child link names page " + std::to_string(page));
    // A page reached a second time, through a cycle or from two parents, is reported and not
    // walked again.
    if (!treePages_.insert(page).second) return Problem("tree", "page " + std::to_string(page) + " is reached twice");
    const uint8_t* bytes = index_.Read(static_cast<int64_t>(page) * pageSize_, static_cast<size_t>(pageSize_));
    IndexPage p;
    if (!bytes || !UnpackPage(bytes, static_cast<size_t>(pageSize_), keyLength_, p))
      return Problem("tree", "page " + std::to_string(page) + " is damaged (item count or key lengths)");
    // Too few items is reported, but the page is still walked.
    if (p.count < (isRoot ? 1 : kMinItems))
      Problem("tree", "page " + std::to_string(page) + " holds " + std::to_string(p.count) + " items");
    for (int i = 0; i <= p.count; ++i) {
      // Every link of a leaf is 0 and every link of an inner page is not; a page that mixes the
      // two ends its own walk.
      if (p.IsLeaf() != (p.ChildAt(i) == 0))
        return Problem("tree", "page " + std::to_string(page) + " mixes leaf and inner links");
      if (!p.IsLeaf()) VisitPage(p.ChildAt(i), depth + 1, false);
      if (i == p.count) break;
      const IndexItem& item = p.Item(i + 1);
      const std::string key(item.Key());
      // Each entry must sort strictly after the one before it across the whole tree. lastKey_ and
      // lastRecord_ carry the previous entry across pages, and CompareEntries is given the
      // duplicates flag.
      if (entries_ > 0 && CompareEntries(lastKey_, lastRecord_, key, item.record, duplicates_) >= 0)
        Problem("order", "entries out of order at page " + std::to_string(page) + ", item " + std::to_string(i + 1));
      ++entries_;
      lastKey_ = key;
      lastRecord_ = item.record;
      CheckEntry(key, item.record);
    }
    if (p.IsLeaf()) {
      // The first leaf reached sets the depth that all other leaves must share.
      if (leafDepth_ == -1) leafDepth_ = depth;
      if (leafDepth_ != depth) Problem("tree", "leaves at different depths");
    }
  }

  // The record an entry names is in use, holds an employer, and has the entry's key.
  void CheckEntry(const std::string& key, int32_t record) {
    // With an unsound free chain it cannot be known which slots are in use, so entries are not
    // checked.
    if (!chainSound_) return;
    // A record outside 1..slots_, including one beyond the file's end, or one on the free chain,
    // counts as dangling.
    const uint8_t* bytes = InUse(record) ? Record(record, 0) : nullptr;
    if (!bytes) {
      return Problem("dangling", "the entry \"" + Shown(key) + "\" names record " + std::to_string(record) +
                                     ", which is not in use");
    }
    // The count saturates at 2, so the uint8_t never wraps; only the first entry naming a record
    // has its content and key checked.
    uint8_t& entries = entriesOf_[static_cast<size_t>(record)];
    if (entries++ > 0) {
      entries = 2;  // counted once more below
      return;
    }
    const auto slot = std::span<const uint8_t, kEmployerRecordSize>(bytes, kEmployerRecordSize);
    if (const SlotContent content = ContentOf(slot); content != SlotContent::Employer)
      Problem("not an employer", "record " + std::to_string(record) + " holds no employer: " + Describe(content));
    // The entry's key must equal the company key computed from the stored employer with
    // kCompanyIndex.
    if (const std::string own = CompanyKey(DecodeEmployer(slot), kCompanyIndex); own != key)
      Problem("key", "record " + std::to_string(record) + " is indexed as \"" + Shown(key) +
                         "\" but its company key is \"" + Shown(own) + "\"");
  }

  // Walks the free page chain with its own seen set. A free page that is also in the tree is
  // reported, but the walk goes on. Returns the pages walked, which CheckIndexFile sets against
  // pages_.
  int32_t CheckFreePages(int32_t head, int32_t counted) {
    std::set<int32_t> seen;
    int32_t held = 0;
    for (int32_t link = head; link != -1;) {
      if (link < 1 || link > pages_) {
        Problem("free pages", "the free page chain holds page " + std::to_string(link));
        break;
      }
      if (treePages_.count(link)) Problem("free pages", "free page " + std::to_string(link) + " is in the tree");
      if (!seen.insert(link).second) {
        Problem("free pages", "the free page chain loops at page " + std::to_string(link));
        break;
      }
      ++held;
      const uint8_t* bytes = index_.Read(static_cast<int64_t>(link) * pageSize_, 4);
      if (!bytes) break;
      link = GetI32(bytes);
    }
    // Compared even after a break, so a chain that stops early also shows up as a count mismatch.
    if (held != counted)
      Problem("free pages",
              "the header counts " + std::to_string(counted) + " free pages, the chain holds " + std::to_string(held));
    return held;
  }

  // Every record in use has exactly one entry.
  void CheckUnindexed() {
    // Needs both a sound free chain and a readable index header; without them, entriesOf_ would
    // say nothing about which records are indexed.
    if (!chainSound_ || !indexRead_) return;
    for (int32_t n = 1; n <= slots_; ++n) {
      if (free_[static_cast<size_t>(n)]) continue;
      const int entries = entriesOf_[static_cast<size_t>(n)];
      if (entries > 1) {
        Problem("unindexed", "record " + std::to_string(n) + " has " + std::to_string(entries) + " index entries");
      } else if (entries == 0) {
        // An unreadable record is still reported, with an empty key.
        const uint8_t* bytes = Record(n, kReadAhead);
        const std::string key =
            bytes
                ? CompanyKey(DecodeEmployer(std::span<const uint8_t, kEmployerRecordSize>(bytes, kEmployerRecordSize)),
                             kCompanyIndex)
                : std::string();
        Problem("unindexed", "record " + std::to_string(n) + " (\"" + Shown(key) +
                                 "\") has no index entry ('repair' rebuilds the index)");
      }
    }
  }

  // Free slots and slots beyond the file's end are never in use.
  bool InUse(int32_t record) const { return record >= 1 && record <= slots_ && !free_[static_cast<size_t>(record)]; }
  // Record n starts at n * recordLength_, slot 0 being the header, and is always read at the
  // employer record's size.
  const uint8_t* Record(int32_t record, size_t ahead) {
    return data_.Read(static_cast<int64_t>(record) * recordLength_, kEmployerRecordSize, ahead);
  }

  Dos& dos_;
  const BlockFileNames names_;
  CheckReport& report_;
  std::map<std::string, size_t> counts_;
  ListFileReader data_, index_;

  // Filled from the data header by CheckDataFile; slots_ is the number of allocated slots the file
  // really holds.
  int32_t freeHead_ = -1, freeCount_ = 0, allocated_ = 0, recordLength_ = 0, slots_ = 0;
  int indexCount_ = 0;
  bool chainSound_ = true;
  std::vector<bool> free_;
  std::vector<uint8_t> entriesOf_;  // index entries naming each record, counted to 2

  // Turns false when the index header fails, which keeps CheckUnindexed from reporting every
  // record as unindexed.
  bool indexRead_ = true;
  int32_t pages_ = 0, pageSize_ = 0;
  int keyLength_ = 0;
  bool duplicates_ = false;
  // The pages met in the tree walk, used to catch a page reached twice and to compare against the
  // free page chain.
  std::set<int32_t> treePages_;
  int leafDepth_ = -1;
  // The entries met in key order; the last one is kept for the order check.
  int32_t entries_ = 0;
  std::string lastKey_;
  int32_t lastRecord_ = 0;
};

}  // namespace

// A fresh Checker on each call, since a Checker's state only grows.
CheckReport CheckList(Dos& dos, const std::string& blockName) {
  CheckReport report;
  Checker(dos, blockName, report).Run();
  return report;
}

}  // namespace vx::lists
