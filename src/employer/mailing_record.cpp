#include "employer/mailing_record.h"

#include <algorithm>

#include "employer/csv_cell.h"
#include "employer/employer.h"
#include "host/cp437.h"
#include "host/text_file.h"

namespace vx {
namespace {

constexpr std::string_view kHeader = "When,What,List,Company,Name,Letter,Output";
// The file is read in pieces of this size; a line longer than the longest one kept is no mailing.
constexpr size_t kReadPiece = 1 << 20;
constexpr size_t kLongestLine = 64 * 1024;

// The one place a field is written as a CSV cell (csv_cell.h guards and quotes it), appended
// to `line`; `utf8` is room for the field in UTF-8, its memory kept from field to field.
void AppendCsvField(std::string& line, std::string_view cp437, std::string& utf8) {
  utf8.clear();
  for (size_t at = 0; at < cp437.size();) {
    size_t plain = at;  // printable ASCII is itself: taken a run at a time
    while (plain < cp437.size() && static_cast<uint8_t>(cp437[plain]) >= 0x20 &&
           static_cast<uint8_t>(cp437[plain]) < 0x7F)
      ++plain;
    utf8.append(cp437.substr(at, plain - at));
    if (plain < cp437.size()) AppendUtf8(utf8, Cp437ToUnicode(static_cast<uint8_t>(cp437[plain++])));
    at = plain;
  }
  AppendCsvCell(line, utf8);
}

// A mailing's line, appended to `line` (no line end).
void AppendMailingLine(std::string& line, const Mailing& m, std::string& utf8) {
  bool first = true;
  for (const std::string* field : {&m.when, &m.what, &m.list, &m.company, &m.name, &m.letter, &m.output}) {
    if (!first) line += ',';  // an empty field keeps its place
    first = false;
    AppendCsvField(line, *field, utf8);
  }
}

// The fields of one CSV line; nothing when a quote is left open.
// Runs of plain characters are taken whole: a record of years is read at every start.
std::optional<std::vector<std::string>> CsvFields(std::string_view line) {
  std::vector<std::string> fields(1);
  fields.reserve(7);
  bool quoted = false;
  for (size_t i = 0; i < line.size();) {
    size_t stop = i;
    if (quoted) {
      while (stop < line.size() && line[stop] != '"') ++stop;
    } else {
      while (stop < line.size() && line[stop] != '"' && line[stop] != ',') ++stop;
    }
    fields.back().append(line.substr(i, stop - i));
    if (stop == line.size()) break;
    i = stop + 1;
    if (quoted && line[stop] == '"' && i < line.size() && line[i] == '"') {
      fields.back() += '"';  // a doubled quote is one
      ++i;
    } else if (line[stop] == '"') {
      quoted = !quoted;
    } else {
      fields.emplace_back();
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

// A cell's value: its guard taken off, the UTF-8 taken into the program's characters.
std::string FromUtf8(std::string text) {
  UnguardCsvCell(text);
  // Plain ASCII is the same in both (most of any record).
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; })) return text;
  size_t unmapped = 0;
  return Utf8ToCp437(text, unmapped).value_or(text);
}

// The file's size now: where a batch that fails is cut back to.
DosResult<int64_t> EndOf(Dos& dos, DosHandle file) { return dos.Seek(file, 0, SeekOrigin::End); }

}  // namespace

std::string Timestamp(Clock& clock) {
  const Date d = clock.Today();
  const int s = clock.SecondsOfDay();
  // Every letter of a run takes one: digits put in place, not formatted.
  std::string text = "0000-00-00T00:00:00";
  auto put = [&](size_t at, int value, size_t digits) {
    value = std::clamp(value, 0, digits == 4 ? 9999 : 99);
    for (size_t i = digits; i-- > 0; value /= 10) text[at + i] = static_cast<char>('0' + value % 10);
  };
  put(0, d.year, 4);
  put(5, d.month, 2);
  put(8, d.day, 2);
  put(11, s / 3600, 2);
  put(14, s / 60 % 60, 2);
  put(17, s % 60, 2);
  return text;
}

Mailing MailingOf(const EmployerRecord& r, std::string when, std::string what, std::string list, std::string letter,
                  std::string output) {
  // Every letter of a long run makes one: no string is made but the mailing's own.
  auto trimmed = [](std::string_view text) { return text.substr(0, text.find_last_not_of(' ') + 1); };
  std::string name;
  for (const std::string* part : {&r.FirstName, &r.MiddleInitial, &r.LastName}) {
    const std::string_view text = trimmed(*part);
    if (text.empty()) continue;
    if (!name.empty()) name += ' ';
    name += text;
    if (part == &r.MiddleInitial) name += '.';
  }
  return Mailing{std::move(when), std::move(what),   std::move(list),  std::string(trimmed(r.Company)),
                 std::move(name), std::move(letter), std::move(output)};
}

std::string MailingLine(const Mailing& m) {
  std::string line, utf8;
  AppendMailingLine(line, m, utf8);
  return line;
}

std::optional<Mailing> ParseMailingLine(std::string_view line) {
  auto fields = CsvFields(line);
  if (!fields || fields->size() != 7 || line == kHeader) return std::nullopt;
  auto& f = *fields;
  // Every field as the writer wrote it: UTF-8, taken into the program's characters.
  return Mailing{FromUtf8(std::move(f[0])), FromUtf8(std::move(f[1])), FromUtf8(std::move(f[2])),
                 FromUtf8(std::move(f[3])), FromUtf8(std::move(f[4])), FromUtf8(std::move(f[5])),
                 FromUtf8(std::move(f[6]))};
}

std::string MailingKey(std::string_view company, std::string_view name) {
  std::string key;
  SetMailingKey(key, company, name);
  return key;
}

void SetMailingKey(std::string& key, std::string_view company, std::string_view name) {
  key.assign(company.substr(0, company.find_last_not_of(' ') + 1)).append(1, '\x1F').append(name);
}

std::string AppendMailings(Dos& dos, const std::vector<Mailing>& mailings) {
  if (mailings.empty()) return "";
  auto opened = dos.Open(kMailingsFile, OpenMode::ReadWrite);
  if (!opened.ok() && opened.error == dos_error::kFileNotFound) opened = dos.CreateNew(kMailingsFile);
  if (!opened.ok() && opened.error == dos_error::kFileExists) opened = dos.Open(kMailingsFile, OpenMode::ReadWrite);
  if (!opened.ok()) return DosErrorText(opened.error);
  const DosHandle file = opened.value;
  std::string why;
  const auto end = EndOf(dos, file);
  if (!end.ok()) why = DosErrorText(end.error);
  if (why.empty()) {
    std::string batch = end.value == 0 ? std::string(kHeader) + "\r\n" : "";
    // A file that does not end its last line (cut short, or edited by hand) gets a line end
    // first, so that the new lines stay lines of their own.
    char last = '\n';
    if (end.value > 0 && dos.Seek(file, end.value - 1, SeekOrigin::Start).ok() && dos.Read(file, &last, 1).ok() &&
        last != '\n' && last != '\r')
      batch = "\r\n";
    (void)dos.Seek(file, end.value, SeekOrigin::Start);
    std::string utf8;
    for (const Mailing& m : mailings) {
      AppendMailingLine(batch, m, utf8);
      batch += "\r\n";
    }
    const auto written = dos.Write(file, batch.data(), batch.size());
    if (!written.ok() || written.value != batch.size()) {
      why = written.ok() ? DosErrorText(dos_error::kDiskFull) : DosErrorText(written.error);
      // Half a batch is no record: the file as it was.
      if (dos.Seek(file, end.value, SeekOrigin::Start).ok()) (void)dos.Truncate(file);
    } else if (const uint16_t error = dos.Commit(file); error != 0) {
      why = DosErrorText(error);
    }
  }
  const uint16_t closed = dos.Close(file);
  if (why.empty() && closed != 0) why = DosErrorText(closed);
  return why;
}

MailingReading ForEachMailing(Dos& dos, int64_t from, const std::function<void(Mailing&)>& each) {
  MailingReading reading;
  reading.end = from;
  const auto opened = dos.Open(kMailingsFile, OpenMode::ReadOnly);
  if (!opened.ok()) {
    if (opened.error != dos_error::kFileNotFound) reading.why = DosErrorText(opened.error);
    return reading;
  }
  const DosHandle file = opened.value;
  auto take = [&](std::string_view line) {
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // a byte-order mark a spreadsheet added
    if (line.empty() || line == kHeader) return;
    if (auto mailing = ParseMailingLine(line))
      each(*mailing);
    else
      ++reading.passedOver;
  };
  std::string piece(kReadPiece, '\0');
  std::string line;  // begun in an earlier piece
  bool overlong = false;
  if (from > 0) {
    if (const auto at = dos.Seek(file, from, SeekOrigin::Start); !at.ok()) reading.why = DosErrorText(at.error);
  }
  while (reading.why.empty()) {
    const auto got = dos.Read(file, piece.data(), piece.size());
    if (!got.ok()) {
      reading.why = DosErrorText(got.error);
      break;
    }
    if (got.value == 0) break;
    reading.end += static_cast<int64_t>(got.value);
    const std::string_view bytes(piece.data(), got.value);
    for (size_t at = 0; at < bytes.size();) {
      size_t stop = at;
      while (stop < bytes.size() && bytes[stop] != '\n' && bytes[stop] != '\r') ++stop;
      const std::string_view part = bytes.substr(at, stop - at);
      overlong |= line.size() + part.size() > kLongestLine;
      if (stop == bytes.size()) {  // the line goes on in the next piece
        if (!overlong) line.append(part);
        break;
      }
      if (overlong)
        ++reading.passedOver;
      else if (line.empty())
        take(part);
      else
        take(line.append(part));
      line.clear();
      overlong = false;
      at = stop + 1;
    }
  }
  if (overlong)
    ++reading.passedOver;
  else
    take(line);  // a last line without its end
  dos.Close(file);
  return reading;
}

std::vector<Mailing> ReadMailings(Dos& dos, std::string& why) {
  std::vector<Mailing> mailings;
  why = ForEachMailing(dos, 0, [&](Mailing& m) { mailings.push_back(std::move(m)); }).why;
  return mailings;
}

std::string MailingText(const Mailing& m) {
  std::string text = m.when + "  " + m.what + "  " + m.company;
  if (!m.name.empty()) text += ", " + m.name;
  if (!m.letter.empty()) text += "  " + m.letter;
  return text + "  -> " + m.output;
}

}  // namespace vx
