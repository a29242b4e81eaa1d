#include "list_tool/list_check.h"

#include <functional>
#include <map>
#include <set>

#include "employer/employer.h"
#include "platform/cp437.h"
#include "platform/text_file.h"
#include "store/bytes.h"
#include "store/file_block.h"
#include "store/index_page.h"

namespace vx::lists {

bool ReadWholeFile(Dos& dos, const std::string& name, std::string& bytes) { return ReadFileBytes(dos, name, bytes) == 0; }

namespace {

// A key as the terminal shows it: the list's CP437 text in UTF-8, trailing blanks dropped.
std::string Shown(const std::string& key) { return Cp437ToUtf8(TrimTrailingBlanks(key)); }

constexpr size_t kMostListed = 20;  // problems of one kind listed before the rest are counted

struct Reader {
  const std::string& bytes;
  const uint8_t* At(int64_t offset, size_t length) const {
    if (offset < 0 || static_cast<uint64_t>(offset) + length > bytes.size()) return nullptr;
    return reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
  }
};

class Checker {
 public:
  explicit Checker(CheckReport& report) : report_(report) {}
  void Problem(const std::string& kind, const std::string& text) {
    if (++counts_[kind] <= kMostListed) report_.problems.push_back(text);
  }
  void Finish() {
    for (auto& [kind, count] : counts_)
      if (count > kMostListed) report_.problems.push_back("... and " + std::to_string(count - kMostListed) + " more: " + kind);
  }

 private:
  CheckReport& report_;
  std::map<std::string, size_t> counts_;
};

}  // namespace

CheckReport CheckList(Dos& dos, const std::string& blockName) {
  CheckReport report;
  Checker check(report);
  const BlockFileNames names = FileNamesOf(blockName);
  std::string data, index, journal;
  if (!ReadWholeFile(dos, names.data, data)) {
    report.problems.push_back(names.data + " cannot be read");
    return report;
  }
  if (ReadWholeFile(dos, names.journal, journal) && journal.size() > 1)
    check.Problem("journal", names.journal + " holds an unfinished change (" + std::to_string(journal.size()) +
                                 " bytes): opening the list or 'repair' rolls it back");

  // --- Data file.
  const Reader dat{data};
  const uint8_t* h = dat.At(0, kDataHeaderSize);
  if (!h) {
    report.problems.push_back(names.data + " is shorter than its header");
    return report;
  }
  const int32_t freeHead = GetI32(h), freeCount = GetI32(h + 4), allocated = GetI32(h + 8), recordLength = GetI32(h + 12);
  const int indexCount = h[16];
  if (recordLength < 21 || allocated < 0 || freeCount < 0 || freeCount > allocated) {
    report.problems.push_back(names.data + ": the header is damaged");
    return report;
  }
  if (h[20] != 0) check.Problem("in use", "the in-use flag is set: a change was not closed properly ('repair' clears it)");
  if (static_cast<int64_t>(data.size()) < (static_cast<int64_t>(allocated) + 1) * recordLength)
    check.Problem("size", names.data + " is shorter than its " + std::to_string(allocated) + " slots");

  std::set<int32_t> freeSlots;
  bool freeChainSound = true;
  for (int32_t link = freeHead; link != -1;) {
    if (link < 1 || link > allocated) {
      check.Problem("free chain", "the free chain holds slot " + std::to_string(link) + ", outside 1.." + std::to_string(allocated));
      freeChainSound = false;
      break;
    }
    if (!freeSlots.insert(link).second) {
      check.Problem("free chain", "the free chain loops at slot " + std::to_string(link));
      freeChainSound = false;
      break;
    }
    const uint8_t* slot = dat.At(static_cast<int64_t>(link) * recordLength, 4);
    if (!slot) break;
    link = GetI32(slot);
  }
  if (freeChainSound && static_cast<int32_t>(freeSlots.size()) != freeCount)
    check.Problem("free chain", "the header counts " + std::to_string(freeCount) + " free slots, the chain holds " +
                                    std::to_string(freeSlots.size()));

  // Records in use and their keys.
  std::map<int32_t, std::string> keyOf;
  if (freeChainSound && recordLength == static_cast<int32_t>(kEmployerRecordSize)) {
    for (int32_t n = 1; n <= allocated; ++n) {
      if (freeSlots.count(n)) continue;
      const uint8_t* bytes = dat.At(static_cast<int64_t>(n) * recordLength, kEmployerRecordSize);
      if (!bytes) break;
      keyOf[n] = CompanyKey(DecodeEmployer(std::span<const uint8_t, kEmployerRecordSize>(bytes, kEmployerRecordSize)), 1);
    }
  } else if (recordLength != static_cast<int32_t>(kEmployerRecordSize)) {
    check.Problem("shape", "records are " + std::to_string(recordLength) + " bytes, not the employer record's 351");
  }
  report.facts.push_back(std::to_string(allocated - freeCount) + " records in use, " + std::to_string(freeCount) + " free slots");

  // --- Index file.
  if (indexCount != 1) {
    check.Problem("shape", "the list has " + std::to_string(indexCount) + " indexes, not one");
    check.Finish();
    return report;
  }
  if (!ReadWholeFile(dos, names.index, index)) {
    report.problems.push_back(names.index + " cannot be read");
    return report;
  }
  const Reader ix{index};
  const uint8_t* ih = ix.At(0, kIndexHeaderSize);
  if (!ih) {
    report.problems.push_back(names.index + " is shorter than its header");
    return report;
  }
  const int32_t pageFreeHead = GetI32(ih), pageFreeCount = GetI32(ih + 4), pages = GetI32(ih + 8);
  const int32_t pageSize = GetI32(ih + 12), root = GetI32(ih + 16), entryCount = GetI32(ih + 22);
  const bool duplicates = ih[20] != 0;
  const int keyLength = pageSize >= 6 && (pageSize - 6) % 62 == 0 ? (pageSize - 6) / 62 - 9 : 0;
  if (keyLength < 1 || keyLength > kMaxKeyLength || pages < 0 || root < 0 || root > pages || pageFreeCount < 0) {
    report.problems.push_back(names.index + ": the header is damaged");
    return report;
  }

  std::set<int32_t> treePages;
  std::vector<std::pair<std::string, int32_t>> entries;
  int leafDepth = -1;
  std::function<void(int32_t, int, bool)> visit = [&](int32_t page, int depth, bool isRoot) {
    if (depth > kMaxDepth) return check.Problem("tree", "the tree is deeper than 8 levels");
    if (page < 1 || page > pages) return check.Problem("tree", "a child link names page " + std::to_string(page));
    if (!treePages.insert(page).second) return check.Problem("tree", "page " + std::to_string(page) + " is reached twice");
    const uint8_t* bytes = ix.At(static_cast<int64_t>(page) * pageSize, static_cast<size_t>(pageSize));
    IndexPage p;
    if (!bytes || !UnpackPage(bytes, static_cast<size_t>(pageSize), keyLength, p))
      return check.Problem("tree", "page " + std::to_string(page) + " is damaged (item count or key lengths)");
    if (p.count < (isRoot ? 1 : kMinItems))
      check.Problem("tree", "page " + std::to_string(page) + " holds " + std::to_string(p.count) + " items");
    for (int i = 0; i <= p.count; ++i) {
      if (p.IsLeaf() != (p.ChildAt(i) == 0)) return check.Problem("tree", "page " + std::to_string(page) + " mixes leaf and inner links");
      if (!p.IsLeaf()) visit(p.ChildAt(i), depth + 1, false);
      if (i == p.count) break;
      const IndexItem& item = p.Item(i + 1);
      if (!entries.empty() &&
          CompareEntries(entries.back().first, entries.back().second, item.Key(), item.record, duplicates) >= 0)
        check.Problem("order", "entries out of order at page " + std::to_string(page) + ", item " + std::to_string(i + 1));
      entries.emplace_back(std::string(item.Key()), item.record);
    }
    if (p.IsLeaf()) {
      if (leafDepth == -1) leafDepth = depth;
      if (leafDepth != depth) check.Problem("tree", "leaves at different depths");
    }
  };
  if (root != 0) visit(root, 1, true);
  if (static_cast<int32_t>(entries.size()) != entryCount)
    check.Problem("count", "the header counts " + std::to_string(entryCount) + " entries, the tree holds " +
                               std::to_string(entries.size()));

  std::set<int32_t> freePages;
  for (int32_t link = pageFreeHead; link != -1;) {
    if (link < 1 || link > pages) {
      check.Problem("free pages", "the free page chain holds page " + std::to_string(link));
      break;
    }
    if (treePages.count(link)) check.Problem("free pages", "free page " + std::to_string(link) + " is in the tree");
    if (!freePages.insert(link).second) {
      check.Problem("free pages", "the free page chain loops at page " + std::to_string(link));
      break;
    }
    const uint8_t* bytes = ix.At(static_cast<int64_t>(link) * pageSize, 4);
    if (!bytes) break;
    link = GetI32(bytes);
  }
  if (static_cast<int32_t>(freePages.size()) != pageFreeCount)
    check.Problem("free pages", "the header counts " + std::to_string(pageFreeCount) + " free pages, the chain holds " +
                                    std::to_string(freePages.size()));
  if (static_cast<int32_t>(treePages.size() + freePages.size()) < pages)
    check.Problem("free pages", std::to_string(pages - static_cast<int32_t>(treePages.size() + freePages.size())) +
                                    " pages are neither in the tree nor free");
  report.facts.push_back(std::to_string(entries.size()) + " index entries on " + std::to_string(treePages.size()) + " pages, " +
                         std::to_string(freePages.size()) + " free pages");

  // --- Records and entries agree.
  if (freeChainSound && (!keyOf.empty() || !entries.empty())) {
    std::map<int32_t, int> entriesOf;
    for (const auto& [key, record] : entries) {
      ++entriesOf[record];
      const auto it = keyOf.find(record);
      if (it == keyOf.end()) {
        check.Problem("dangling", "the entry \"" + Shown(key) + "\" names record " + std::to_string(record) +
                                      ", which is not in use");
      } else if (it->second != key) {
        check.Problem("key", "record " + std::to_string(record) + " is indexed as \"" + Shown(key) +
                                 "\" but its company key is \"" + Shown(it->second) + "\"");
      }
    }
    for (const auto& [record, key] : keyOf) {
      const int n = entriesOf.count(record) ? entriesOf[record] : 0;
      if (n == 0)
        check.Problem("unindexed", "record " + std::to_string(record) + " (\"" + Shown(key) +
                                       "\") has no index entry ('repair' rebuilds the index)");
      else if (n > 1)
        check.Problem("unindexed", "record " + std::to_string(record) + " has " + std::to_string(n) + " index entries");
    }
  }
  check.Finish();
  return report;
}

}  // namespace vx::lists
