// A raw INI reader: finds the text of a key exactly as it stands in the file.
// It does no unquoting, unescaping or list splitting, so hand-edited values
// reach the program as the user typed them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw::ini {

// The value of `key` inside `[section]` of INI text. Section names and keys
// match exactly (case-sensitive) after trimming blanks around them; the value
// is trimmed of surrounding blanks and otherwise kept byte for byte. Lines
// starting with ';' or '#' are comments; CRLF line ends and a leading UTF-8
// BOM are accepted. A key given twice in its section: the last one wins.
std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key);

// The whole content of a file, or nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

// findValue on the file's content; nullopt when the file cannot be read.
std::optional<std::string> readValue(const std::string& path, std::string_view section, std::string_view key);

} // namespace tw::ini
