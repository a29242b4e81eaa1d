#include "employer/mailing_record.h"

#include <cstdio>

#include "employer/csv_cell.h"
#include "employer/employer.h"
#include "host/cp437.h"
#include "host/text_file.h"

namespace vx {
namespace {

constexpr std::string_view kHeader = "When,What,List,Company,Name,Letter,Output";

std::string CsvField(const std::string& cp437) { return CsvCell(Cp437ToUtf8(cp437)); }

// The fields of one CSV line; nothing when a quote is left open.
std::optional<std::vector<std::string>> CsvFields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

// A cell's value: its guard taken off, the UTF-8 taken into the program's characters.
std::string FromUtf8(std::string text) {
  UnguardCsvCell(text);
  size_t unmapped = 0;
  return Utf8ToCp437(text, unmapped).value_or(text);
}

// The file's size now: where a batch that fails is cut back to.
DosResult<int64_t> EndOf(Dos& dos, DosHandle file) { return dos.Seek(file, 0, SeekOrigin::End); }

}  // namespace

std::string Timestamp(Clock& clock) {
  const Date d = clock.Today();
  const int s = clock.SecondsOfDay();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, s / 3600, s / 60 % 60,
                s % 60);
  return text;
}

Mailing MailingOf(const EmployerRecord& r, std::string when, std::string what, std::string list, std::string letter,
                  std::string output) {
  std::string name;
  for (const std::string* part : {&r.FirstName, &r.MiddleInitial, &r.LastName}) {
    const std::string text = TrimTrailingBlanks(*part);
    if (text.empty()) continue;
    if (!name.empty()) name += ' ';
    name += part == &r.MiddleInitial ? text + "." : text;
  }
  return Mailing{std::move(when),   std::move(what),  std::move(list), TrimTrailingBlanks(r.Company), name,
                 std::move(letter), std::move(output)};
}

std::string MailingLine(const Mailing& m) {
  std::string line;
  bool first = true;
  for (const std::string* field : {&m.when, &m.what, &m.list, &m.company, &m.name, &m.letter, &m.output}) {
    if (!first) line += ',';  // an empty field keeps its place
    first = false;
    line += CsvField(*field);
  }
  return line;
}

std::optional<Mailing> ParseMailingLine(std::string_view line) {
  const auto fields = CsvFields(line);
  if (!fields || fields->size() != 7 || line == kHeader) return std::nullopt;
  const auto& f = *fields;
  // Every field as the writer wrote it: UTF-8, taken into the program's characters.
  return Mailing{FromUtf8(f[0]), FromUtf8(f[1]), FromUtf8(f[2]), FromUtf8(f[3]),
                 FromUtf8(f[4]), FromUtf8(f[5]), FromUtf8(f[6])};
}

std::string MailingKey(std::string_view company, std::string_view name) {
  return TrimTrailingBlanks(company) + '\x1F' + std::string(name);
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
        last != '\n')
      batch = "\r\n";
    (void)dos.Seek(file, end.value, SeekOrigin::Start);
    for (const Mailing& m : mailings) batch += MailingLine(m) + "\r\n";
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

std::vector<Mailing> ReadMailings(Dos& dos, std::string& why) {
  std::vector<Mailing> mailings;
  std::string bytes;
  why.clear();
  if (const uint16_t error = ReadFileBytes(dos, kMailingsFile, bytes); error != 0) {
    if (error != dos_error::kFileNotFound) why = DosErrorText(error);
    return mailings;
  }
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto mailing = ParseMailingLine(line)) mailings.push_back(std::move(*mailing));
    at = end + 1;
  }
  return mailings;
}

}  // namespace vx
