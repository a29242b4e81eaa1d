// The list check's index file part: header, tree and free pages.
#include <set>

#include "list_tool/check_repair/list_check_parts.h"
#include "store/bytes.h"
#include "store/file_layout.h"
#include "store/index_page.h"

namespace vx::list_tool {
namespace {

// Walks the index tree depth-first from its root, checking links, fill, key order and leaf depth.
// Each entry goes to CheckEntry, which fills the per-record entry counts for the unindexed pass.
// The free page chain is then checked against the pages the tree reached.
class IndexFileCheck {
 public:
  IndexFileCheck(ListFileReader& index, const std::string& name, ListFileReader& data, DataFileFacts& facts,
                 CheckFindings& findings)
      : index_(index), name_(name), data_(data), facts_(facts), findings_(findings) {}

  bool Run() {
    const uint8_t* ih = index_.Read(0, kIndexHeaderSize);
    if (!index_.IsOpen()) {
      findings_.Stop(name_ + " cannot be read");
      return false;
    }
    if (!ih) {
      findings_.Stop(name_ + " is shorter than its header");
      return false;
    }
    const int32_t pageFreeHead = GetI32(ih + field_at::kFreeHead);
    const int32_t pageFreeCount = GetI32(ih + field_at::kFreeCount);
    pages_ = GetI32(ih + field_at::kAllocated);
    pageSize_ = GetI32(ih + field_at::kSlotSize);
    const int32_t root = GetI32(ih + field_at::kRoot), entryCount = GetI32(ih + field_at::kEntryCount);
    duplicates_ = ih[field_at::kDuplicates] != 0;
    // The key length comes from the page size; a size with no key length gives 0, which the next
    // test treats as a damaged header.
    keyLength_ = KeyLengthOfPageSize(pageSize_).value_or(0);
    if (keyLength_ < 1 || keyLength_ > kMaxKeyLength || pages_ < 0 || root < 0 || root > pages_ || pageFreeCount < 0) {
      findings_.Stop(name_ + ": the header is damaged");
      return false;
    }
    NoteUnreadIndexBytes();
    // Root 0 is an empty tree: no page is visited and zero entries are found.
    if (root != 0) VisitPage(root, 1, true);
    if (entries_ != entryCount)
      findings_.Problem("count", "the header counts " + std::to_string(entryCount) + " entries, the tree holds " +
                                     std::to_string(entries_));
    const int32_t freePages = CheckFreePages(pageFreeHead, pageFreeCount);
    // Only a shortfall is flagged here; pages both in the tree and free are reported by
    // CheckFreePages. With 10 pages, 6 in the tree and 3 free, 1 is unaccounted for.
    if (static_cast<int64_t>(treePages_.size()) + freePages < pages_)
      findings_.Problem("free pages", std::to_string(pages_ - static_cast<int64_t>(treePages_.size()) - freePages) +
                                          " pages are neither in the tree nor free");
    findings_.Fact(std::to_string(entries_) + " index entries on " + std::to_string(treePages_.size()) + " pages, " +
                   std::to_string(freePages) + " free pages");
    return true;
  }

 private:
  void NoteUnreadIndexBytes() {
    // Page 0 is the header page, pageSize_ bytes long; everything behind the header in it is
    // expected to be zero.
    const size_t rest = static_cast<size_t>(pageSize_) - kIndexHeaderSize;
    if (const uint8_t* bytes = index_.Read(kIndexHeaderSize, rest); bytes && !AllZero(bytes, rest))
      findings_.Note("the header page of " + name_ +
                     " holds bytes that are not zero behind its header; the list never reads them");
    // A partial trailing page is noted only when page 0 and every counted page are already whole
    // in the file.
    if (index_.Size() / pageSize_ > pages_)
      if (const int64_t tail = index_.Size() % pageSize_)
        findings_.Note(name_ + " ends in " + std::to_string(tail) +
                       " bytes that are no whole page; the list never reads them");
  }

  // An in-order walk: child i is visited before item i + 1, so entries come in ascending order and
  // each is compared with the one before it, across pages.
  void VisitPage(int32_t page, int depth, bool isRoot) {
    // The depth limit and the reached-twice test both end recursion on a damaged tree.
    if (depth > kMaxDepth) return findings_.Problem("tree", "the tree is deeper than 8 levels");
    if (page < 1 || page > pages_) return findings_.Problem("tree", "a child link names page " + std::to_string(page));
    // treePages_ later shows which free pages are also in the tree.
    if (!treePages_.insert(page).second)
      return findings_.Problem("tree", "page " + std::to_string(page) + " is reached twice");
    const uint8_t* bytes = index_.Read(static_cast<int64_t>(page) * pageSize_, static_cast<size_t>(pageSize_));
    IndexPage p;
    if (!bytes || !UnpackPage(bytes, static_cast<size_t>(pageSize_), keyLength_, p))
      return findings_.Problem("tree", "page " + std::to_string(page) + " is damaged (item count or key lengths)");
    // The root may hold a single item; every other page needs at least kMinItems.
    if (p.count < (isRoot ? 1 : kMinItems))
      findings_.Problem("tree", "page " + std::to_string(page) + " holds " + std::to_string(p.count) + " items");
    // A page with count items has count + 1 child links, so the loop runs once past the last item
    // to visit the last child, then breaks.
    for (int i = 0; i <= p.count; ++i) {
      // Each child link on a leaf is 0 and none on an inner page is; one mismatch ends this page's
      // walk.
      if (p.IsLeaf() != (p.ChildAt(i) == 0))
        return findings_.Problem("tree", "page " + std::to_string(page) + " mixes leaf and inner links");
      if (!p.IsLeaf()) VisitPage(p.ChildAt(i), depth + 1, false);
      if (i == p.count) break;
      const IndexItem& item = p.Item(i + 1);
      const std::string key(item.Key());
      // The first entry has nothing before it; each later one must compare strictly greater than
      // the last, with duplicates_ passed on to the comparison.
      if (entries_ > 0 && CompareEntries(lastKey_, lastRecord_, key, item.record, duplicates_) >= 0)
        findings_.Problem("order",
                          "entries out of order at page " + std::to_string(page) + ", item " + std::to_string(i + 1));
      ++entries_;
      lastKey_ = key;
      lastRecord_ = item.record;
      CheckEntry(data_, facts_, key, item.record, findings_, employer_);
    }
    if (p.IsLeaf()) {
      // The first leaf reached sets the depth every other leaf must share.
      if (leafDepth_ == -1) leafDepth_ = depth;
      if (leafDepth_ != depth) findings_.Problem("tree", "leaves at different depths");
    }
  }

  // Returns the pages actually walked even when the chain breaks off, and Run tallies with that
  // number.
  int32_t CheckFreePages(int32_t head, int32_t counted) {
    std::set<int32_t> seen;
    int32_t held = 0;
    for (int32_t link = head; link != -1;) {
      if (link < 1 || link > pages_) {
        findings_.Problem("free pages", "the free page chain holds page " + std::to_string(link));
        break;
      }
      // The page is reported but still followed, since its link may lead on.
      if (treePages_.count(link))
        findings_.Problem("free pages", "free page " + std::to_string(link) + " is in the tree");
      if (!seen.insert(link).second) {
        findings_.Problem("free pages", "the free page chain loops at page " + std::to_string(link));
        break;
      }
      ++held;
      const uint8_t* bytes = index_.Read(static_cast<int64_t>(link) * pageSize_, 4);
      if (!bytes) break;
      link = GetI32(bytes);
    }
    if (held != counted)
      findings_.Problem("free pages", "the header counts " + std::to_string(counted) + " free pages, the chain holds " +
                                          std::to_string(held));
    return held;
  }

  ListFileReader& index_;
  const std::string& name_;
  ListFileReader& data_;
  DataFileFacts& facts_;
  CheckFindings& findings_;
  int32_t pages_ = 0, pageSize_ = 0;
  int keyLength_ = 0;
  bool duplicates_ = false;
  std::set<int32_t> treePages_;
  int leafDepth_ = -1;
  int32_t entries_ = 0;
  std::string lastKey_;
  int32_t lastRecord_ = 0;
  EmployerRecord employer_;  // the employer of the entry being checked
};

}  // namespace

bool CheckIndexFile(ListFileReader& index, const std::string& name, ListFileReader& data, DataFileFacts& facts,
                    CheckFindings& findings) {
  return IndexFileCheck(index, name, data, facts, findings).Run();
}

}  // namespace vx::list_tool
