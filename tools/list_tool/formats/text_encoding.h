// The character sets a contacts file may come in besides UTF-8: ISO 8859-1 (Latin-1) and Windows
// code page 1252, read into UTF-8 before the one conversion to the list's character set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::list_tool {

enum class Encoding { Utf8, Latin1, Cp1252 };

// "utf-8", "latin1", "cp1252" (any case, with or without the dash; iso-8859-1 and windows-1252
// too); nothing for any other name.
std::optional<Encoding> EncodingNamed(std::string_view name);

// The bytes as UTF-8 (UTF-8 text as it stands). The five bytes code page 1252 leaves undefined
// become U+FFFD, which the list stores as "?" and counts.
std::string ToUtf8(std::string_view bytes, Encoding encoding);

}  // namespace vx::list_tool
