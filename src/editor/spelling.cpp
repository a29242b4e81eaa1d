#include "editor/spelling.h"

#include <fcntl.h>
#include <hunspell/hunspell.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "host/text_file.h"
#include "letter/letter_fields.h"

namespace vx {
namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != start[i]) return false;
  return true;
}

bool IsHostCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

// A host name (two labels or more) that ends in one of the endings a letter names most: a
// bare "corvanta.com" or "jobs.example.org" is an address, "etc.and" is not.
bool IsHostName(std::string_view host) {
  static constexpr std::string_view kEndings[] = {"com", "org", "net", "edu", "gov", "mil", "int", "io", "co", "info",
                                                  "biz", "dev", "app", "ai",  "eu",  "us",  "uk",  "de", "fr", "ca",
                                                  "au",  "nz",  "nl",  "be",  "ch",  "at",  "dk",  "se", "no", "fi",
                                                  "es",  "it",  "ie",  "pl",  "pt",  "jp",  "in",  "br", "mx", "za"};
  const size_t dot = host.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0 || host.front() == '.' || host.find("..") != std::string_view::npos)
    return false;
  for (char c : host)
    if (!IsHostCharacter(c)) return false;
  const std::string_view ending = host.substr(dot + 1);
  for (std::string_view known : kEndings)
    if (ending.size() == known.size() && StartsWithNoCase(ending, known)) return true;
  return false;
}

// Is the run of characters (no blanks, punctuation around it taken off) an e-mail or web
// address? Spelling passes over them: "jane.doe@corvanta.com", "https://…", "www.…",
// "corvanta.com/careers", "corvanta.com".
bool IsAddress(std::string_view run) {
  if (run.find("://") != std::string_view::npos || StartsWithNoCase(run, "www.") || StartsWithNoCase(run, "mailto:"))
    return true;
  const size_t at = run.find('@');
  if (at != std::string_view::npos && at > 0 && run.find('.', at) != std::string_view::npos) return true;
  const size_t slash = run.find('/');
  return IsHostName(run.substr(0, slash));
}

// Where the line's e-mail and web addresses stand: start and one past the end of each.
std::vector<MarkerSpan> AddressSpans(const std::string& line) {
  static constexpr std::string_view kBefore = "([{<\"'", kAfter = ".,;:!?)]}>\"'";
  std::vector<MarkerSpan> spans;
  for (size_t at = 0; at < line.size();) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    size_t first = at, last = end;
    while (first < last && kBefore.find(line[first]) != std::string_view::npos) ++first;
    while (last > first && kAfter.find(line[last - 1]) != std::string_view::npos) --last;
    if (IsAddress(std::string_view(line).substr(first, last - first))) spans.push_back({first, last});
    at = end;
  }
  return spans;
}

// The word as a line of its own at the list's end, flushed to the disk. A list whose last line
// lacks its end (edited by hand) gets one first. Whatever fails, the list is cut back to what
// it held, or removed when it was new: never left short of a line, or empty.
std::string AppendPersonalWord(Dos& dos, const std::string& path, const std::string& word) {
  bool made = false;
  auto file = dos.Open(path, OpenMode::ReadWrite);
  if (file.error == dos_error::kFileNotFound) {
    file = dos.CreateNew(path);
    made = true;
  }
  if (!file.ok()) return DosErrorText(file.error);
  const DosResult<int64_t> size = dos.Seek(file.value, 0, SeekOrigin::End);
  uint16_t error = size.error;
  std::string line = word + "\r\n";
  if (error == 0 && size.value > 0) {
    char last = '\n';
    const auto moved = dos.Seek(file.value, size.value - 1, SeekOrigin::Start);
    const auto read = moved.ok() ? dos.Read(file.value, &last, 1) : DosResult<size_t>{moved.error, 0};
    error = read.error;
    if (last != '\n') line = "\r\n" + line;
  }
  if (error == 0) {
    const auto written = dos.WriteAt(file.value, size.value, line.data(), line.size());
    error = !written.ok() ? written.error : written.value < line.size() ? dos_error::kDiskFull : 0;
  }
  if (error == 0) error = dos.Commit(file.value);
  if (error != 0 && size.ok() && dos.Seek(file.value, size.value, SeekOrigin::Start).ok()) {
    dos.Truncate(file.value);
    dos.Commit(file.value);
  }
  const uint16_t closed = dos.Close(file.value);
  if (error == 0) error = closed;
  if (error != 0 && made) dos.Delete(path);
  return error == 0 ? "" : DosErrorText(error);
}

}  // namespace

struct Speller::Handle {
  Hunhandle* hunspell = nullptr;
  ~Handle() {
    if (hunspell) Hunspell_destroy(hunspell);
  }
};

std::string UserLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string language(value);
    language = language.substr(0, language.find_first_of(".@"));
    return language == "C" || language == "POSIX" ? "" : language;
  }
  return "";
}

std::string DictionaryIn(const std::string& folder, const std::string& language) {
  for (const std::string& tried : {language, std::string("en_US")}) {
    if (tried.empty()) continue;
    const std::string base = folder + "/" + tried;
    if (Exists(base + ".aff") && Exists(base + ".dic")) return base;
  }
  return "";
}

std::unique_ptr<Speller> Speller::Open(const std::string& folder, const std::string& language,
                                       std::string personalList) {
  const std::string base = DictionaryIn(folder, language);
  if (base.empty()) return nullptr;
  auto handle = std::make_unique<Handle>();
  handle->hunspell = Hunspell_create((base + ".aff").c_str(), (base + ".dic").c_str());
  if (!handle->hunspell) return nullptr;
  std::unique_ptr<Speller> speller(
      new Speller(std::move(handle), base.substr(base.find_last_of('/') + 1), std::move(personalList)));
  speller->ReadPersonalList();
  return speller;
}

// Its first kLongestPersonalList bytes at most, up to the last whole line among them. Only a
// regular file is read: a pipe of that name would hold the loader, and the editor's leaving
// waits for it.
void Speller::ReadPersonalList() {
  const int fd = ::open(personalList_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    char chunk[64 * 1024];
    while (text.size() <= kLongestPersonalList) {
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      text.append(chunk, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  if (text.size() > kLongestPersonalList) {
    personalListCut_ = true;
    const size_t lastEnd = text.find_last_of('\n', kLongestPersonalList - 1);
    text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
  }
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string word = text.substr(at, end - at);
    if (!word.empty() && word.back() == '\r') word.pop_back();
    if (!word.empty() && word.size() <= kLongestPersonalWord && word.find('\0') == std::string::npos)
      Hunspell_add(handle_->hunspell, word.c_str());
    at = end + 1;
  }
}

void Speller::TakePersonalList(std::string personalList) {
  personalList_ = std::move(personalList);
  personalListCut_ = false;
  known_.clear();  // a word the new list holds is spelt right now
  ReadPersonalList();
}

Speller::Speller(std::unique_ptr<Handle> handle, std::string language, std::string personalList)
    : handle_(std::move(handle)), language_(std::move(language)), personalList_(std::move(personalList)) {}

Speller::~Speller() = default;

bool Speller::Correct(const std::string& word) {
  const auto known = known_.find(word);
  if (known != known_.end()) return known->second;
  for (char c : word)
    if (static_cast<unsigned char>(c) >= 128) return known_[word] = true;
  return known_[word] = Hunspell_spell(handle_->hunspell, word.c_str()) != 0;
}

std::vector<std::string> Speller::Suggestions(const std::string& word) {
  char** list = nullptr;
  const int count = Hunspell_suggest(handle_->hunspell, &list, word.c_str());
  std::vector<std::string> suggestions;
  for (int i = 0; i < count; ++i) {
    const std::string suggestion(list[i]);
    // The letter is CP437: a suggestion with other characters could not be typed into it.
    bool plain = true;
    for (char c : suggestion) plain = plain && static_cast<unsigned char>(c) < 128;
    if (plain) suggestions.push_back(suggestion);
  }
  if (list) Hunspell_free_list(handle_->hunspell, &list, count);
  return suggestions;
}

std::string Speller::Add(const std::string& word, Dos& dos) {
  Hunspell_add(handle_->hunspell, word.c_str());
  known_[word] = true;
  return AppendPersonalWord(dos, personalList_, word);
}

std::vector<LineWord> WordsOf(const std::string& line) {
  // Field markers and addresses are passed over alike, in the order they stand.
  std::vector<MarkerSpan> markers = MarkerSpans(line);
  const std::vector<MarkerSpan> addresses = AddressSpans(line);
  markers.insert(markers.end(), addresses.begin(), addresses.end());
  std::sort(markers.begin(), markers.end(), [](const MarkerSpan& a, const MarkerSpan& b) { return a.start < b.start; });
  std::vector<LineWord> words;
  size_t marker = 0;
  for (size_t at = 0; at < line.size();) {
    while (marker < markers.size() && markers[marker].end <= at) ++marker;
    if (marker < markers.size() && at >= markers[marker].start) {
      at = markers[marker].end;
      continue;
    }
    if (!IsLetter(line[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < line.size() &&
           (IsLetter(line[end]) || (line[end] == '\'' && end + 1 < line.size() && IsLetter(line[end + 1]))))
      ++end;
    // A word run into digits or other characters ("B2B", "x86") is no word to check.
    const bool glued = (at > 0 && std::isalnum(static_cast<unsigned char>(line[at - 1]))) ||
                       (end < line.size() && (std::isdigit(static_cast<unsigned char>(line[end])) ||
                                              static_cast<unsigned char>(line[end]) >= 128));
    if (!glued && (at == 0 || static_cast<unsigned char>(line[at - 1]) < 128))
      words.push_back({at, line.substr(at, end - at)});
    at = end;
  }
  return words;
}

}  // namespace vx
