/*
 * Turns raw file bytes into CP437 lines and lines back into CR LF bytes, all through the Dos
 * interface. Reading goes from ReadTextLines to ReadFileBytes and then to SplitTextLines.
 * SplitTextLines strips a byte-order mark, cuts at Ctrl-Z, converts UTF-8 through FromUtf8 and
 * splits on LF. Writing goes from WriteTextLines to WriteFileBytes, which fills NAME.new, commits
 * and closes it, replaces the target with it and commits the directory, deleting the temporary on
 * any failure. DosErrorText turns the error codes of both paths into the words callers show.
 */
#include "host/text_file.h"

#include <algorithm>
#include <string_view>

#include "host/cp437.h"

namespace vx {
namespace {

// The text as CP437 when it is UTF-8 with characters beyond ASCII; nothing when it is not
// UTF-8 (or is plain ASCII, which is the same either way).
std::optional<std::string> FromUtf8(const std::string& bytes) {
  if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return std::nullopt;
  size_t unmapped = 0;  // shown as "?"; nobody to report them to here
  return Utf8ToCp437(bytes, unmapped);
}

}  // namespace

std::vector<std::string> SplitTextLines(const std::string& raw) {
  // A UTF-8 byte-order mark, as some editors begin a file with, is no part of the text.
  std::string_view text(raw);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // find gives npos when there is no Ctrl-Z, and substr with npos keeps the whole rest.
  std::string bytes(text.substr(0, text.find('\x1A')));  // Ctrl-Z ends the text
  // Conversion comes after the Ctrl-Z cut, so bytes past it are never judged as UTF-8.
  if (auto converted = FromUtf8(bytes)) bytes = *converted;
  std::vector<std::string> lines;
  size_t at = 0;
  // A final LF adds no empty line, because the loop stops once at reaches the end: "a\nb\n" gives
  // "a" and "b", and an empty text gives no lines.
  while (at < bytes.size()) {
    const size_t end = bytes.find('\n', at);
    std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Only the one CR before the LF is dropped, so CR LF and a lone LF end a line alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

uint16_t ReadFileBytes(Dos& dos, const std::string& name, std::string& bytes) {
  bytes.clear();
  auto file = dos.Open(name, OpenMode::ReadOnly);
  if (!file.ok()) return file.error;
  char buffer[4096];
  uint16_t error = 0;
  while (true) {
    const auto got = dos.Read(file.value, buffer, sizeof buffer);
    if (!got.ok()) {
      error = got.error;
      break;
    }
    bytes.append(buffer, got.value);
    // A short read is taken as the end of the file; a file of exactly 4096 bytes takes one more
    // read, which returns 0.
    if (got.value < sizeof buffer) break;
  }
  // The file is closed after a read error too, and the close's own result is not reported.
  dos.Close(file.value);
  return error;
}

std::optional<std::vector<std::string>> ReadTextLines(Dos& dos, const std::string& name) {
  std::string bytes;
  if (ReadFileBytes(dos, name, bytes) != 0) return std::nullopt;
  return SplitTextLines(bytes);
}

std::string WriteTextLines(Dos& dos, const std::string& name, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return WriteFileBytes(dos, name, bytes);
}

std::string WriteFileBytes(Dos& dos, const std::string& name, const std::string& bytes) {
  const std::string temporary = name + ".new";
  auto file = dos.Create(temporary);
  if (!file.ok()) return DosErrorText(file.error);
  auto written = dos.Write(file.value, bytes.data(), bytes.size());
  // A write that stores fewer bytes than asked is reported as a full disk.
  uint16_t error = written.ok() ? (written.value == bytes.size() ? 0 : dos_error::kDiskFull) : written.error;
  if (error == 0) error = dos.Commit(file.value);
  // The close runs whatever happened before it. Each later step runs only while error is still 0,
  // so the first failure is the one reported.
  const uint16_t closed = dos.Close(file.value);
  if (error == 0) error = closed;
  if (error == 0) error = dos.Replace(temporary, name);
  if (error == 0) error = dos.CommitDirectory(name);
  if (error != 0) {
    // The temporary is deleted after any failure, and the result of that delete is not checked.
    dos.Delete(temporary);
    return DosErrorText(error);
  }
  return "";
}

std::string DosErrorText(uint16_t error) {
  switch (error) {
    case dos_error::kFileNotFound:
      return "the file was not found";
    case dos_error::kPathNotFound:
      return "the directory was not found";
    case dos_error::kTooManyOpenFiles:
      return "too many files are open";
    case dos_error::kAccessDenied:
      return "access was denied (no permission, or the disk is read-only)";
    case dos_error::kWriteProtect:
      return "the disk is write-protected";
    case dos_error::kDriveNotReady:
      return "the drive is not ready";
    case dos_error::kDiskFull:
      return "the disk is full";
    default:
      return "the operating system refused (error " + std::to_string(error) + ")";
  }
}

}  // namespace vx
