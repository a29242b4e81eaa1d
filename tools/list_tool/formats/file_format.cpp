/*
 * Chooses CSV or vCard: an explicit choice stands, otherwise the name's last extension decides,
 * compared in any case.
 */
#include "list_tool/formats/file_format.h"

#include <strings.h>

namespace vx::list_tool {

FileFormat FormatOf(const std::string& path, FileFormat given) {
  if (given != FileFormat::ByName) return given;
  const size_t dot = path.find_last_of('.');
  // A dot before a later slash, as in "a.d/list", belongs to a directory, so there is no extension
  // and the file reads as CSV.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return FileFormat::Csv;
  const char* extension = path.c_str() + dot + 1;
  return ::strcasecmp(extension, "vcf") == 0 || ::strcasecmp(extension, "vcard") == 0 ? FileFormat::Vcard
                                                                                      : FileFormat::Csv;
}

}  // namespace vx::list_tool
