// Which kind of file an import reads or an export writes: CSV or vCard, by the file's name
// unless the command line says.
#pragma once

#include <string>

namespace vx::list_tool {

enum class FileFormat { ByName, Csv, Vcard };

// `given` when it is not ByName; else vCard for a name ending in .vcf or .vcard (any case), CSV
// for any other (standard input and output included).
FileFormat FormatOf(const std::string& path, FileFormat given);

}  // namespace vx::list_tool
