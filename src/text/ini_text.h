// The settings file's INI syntax, one implementation for reading and for
// writing, so that whatever was read is what the next start reads.
//
// A file is a sequence of lines ended by LF, CRLF or a lone CR (the last line
// may lack an end). Blanks are space, tab, form feed and vertical tab. After
// leading blanks a line is
//   - a comment when it starts with ';' or '#';
//   - a section header when it starts with '[': the name is the text up to
//     the first ']', trimmed of blanks; a header without ']' opens a section
//     that no name matches;
//   - an entry when it holds '=': the key is the text before the first '=',
//     the value the text after it, both trimmed of blanks, the value
//     otherwise kept byte for byte (no quoting, escapes or lists);
//   - anything else is kept and means nothing.
// Section and key names match without regard to ASCII letter case. Entries
// before the first header belong to no section. A key given more than once
// in its section (also across repeated headers): the last one counts. A
// UTF-8 byte order mark at the start of the file is kept and ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::ini {

// `text` as an entry's value holds it and reads it back: control characters
// removed, surrounding spaces trimmed.
std::string storable(std::string_view text);

// Section and key names match without regard to the case of ASCII letters.
bool sameName(std::string_view a, std::string_view b);

class Document {
public:
    Document() = default;
    explicit Document(std::string text);

    // The value of key in section, or nullopt when no entry holds it.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Makes value(section, key) return storable(text). Changes only the entry that counts,
    // keeping its key's spelling and the blanks before the value; a missing
    // key is added at the end of its section, a missing section at the end
    // of the file, with the file's own line ending. Every other byte stays.
    void set(std::string_view section, std::string_view key, std::string_view text);

    // The whole file as it stands now.
    std::string text() const;

private:
    // A line is a slice of the text as read until it is changed or added,
    // then it has a body of its own: reading a large file copies nothing.
    // Offsets are 32-bit: the store reads files of 1 MiB at most.
    struct Line {
        uint32_t start = 0;
        uint32_t size = 0;
        int32_t own = -1; // index in m_own
        uint8_t end = 0;  // index in kEnds
    };
    std::string_view body(const Line& line) const;
    uint8_t lineEnding() const;
    void setBody(Line& line, std::string text);

    bool m_bom = false;
    std::string m_text; // as read
    std::vector<Line> m_lines;
    std::vector<std::string> m_own;
};

} // namespace tw::ini
