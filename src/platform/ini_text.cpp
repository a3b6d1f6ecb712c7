/*
 * Looks up one key in INI text line by line, and reads a whole file to do so; readValue returns
 * nullopt both when the file cannot be read and when the key is absent.
 */
#include "platform/ini_text.h"

#include <fstream>
#include <iterator>

namespace tw::ini {
namespace {

std::string_view trim(std::string_view s)
{
    constexpr std::string_view kBlanks = " \t\r\f\v";
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

// Section and key names are compared exactly after trimming. If a key appears more than once in
// matching sections, the last one wins: "[a]\nk=1\n[b]\n[a]\nk = 2" gives "2". A line without '='
// is ignored.
std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());

    std::optional<std::string> found;
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // A header without its ']' opens no section we could match.
            const size_t close = line.find(']');
            // A header that does not match ends the matching section, so keys below it are skipped
            // until a matching header appears again.
            inSection = close != std::string_view::npos && trim(line.substr(1, close - 1)) == section;
            continue;
        }
        if (!inSection)
            continue;
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos && trim(line.substr(0, eq)) == key)
            found = std::string(trim(line.substr(eq + 1)));
    }
    return found;
}

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // bad() separates a read error from the normal end of the file; an empty file returns an empty
    // string.
    if (in.bad())
        return std::nullopt;
    return content;
}

std::optional<std::string> readValue(const std::string& path, std::string_view section, std::string_view key)
{
    const std::optional<std::string> content = readFile(path);
    if (!content)
        return std::nullopt;
    return findValue(*content, section, key);
}

} // namespace tw::ini
