/*
 * Reads an INI text into a list of lines that point into the text as read, answers lookups by
 * parsing every line again on each call, and records changes by giving single lines bodies of
 * their own. The constructor splits the lines and records each one's ending. value() and set()
 * both walk every line, tracking whether the last header opens the wanted section. set() either
 * rewrites the value of the entry that counts or inserts a new entry or section using
 * lineEnding(). text() then rebuilds the file with every untouched byte and line ending in place.
 * Lines hold offsets into m_text and indices into m_own, so m_text must not change after
 * construction and m_own only grows.
 */
#include "text/ini_text.h"

#include <algorithm>

namespace tw::ini {
namespace {

// Recognised only at offset 0; the constructor skips it and text() writes it back when it was
// there.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\f\v";
// Line ends, by the index a line keeps.
constexpr std::string_view kEnds[] = {"", "\n", "\r\n", "\r"};
// The order must match kEnds, because a Line's end is used directly as an index into it by text()
// and the constructor.
enum End : uint8_t { kNone, kLf, kCrLf, kCr };

// Empty or all-blank input gives an empty view; otherwise the view runs from the first to the last
// non-blank, so " \tk = 1 " gives "k = 1".
std::string_view trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// ASCII letters only; every other byte, including the bytes of UTF-8 sequences, compares as it is.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

enum class Kind { Blank, Comment, Header, Entry, Other };

// The views point into the line handed to parse(), so a Parsed is valid only while that body
// lives.
struct Parsed {
    Kind kind = Kind::Other;
    bool named = false;     // Header: it has its ']'
    std::string_view name;  // Header: the section; Entry: the key
    std::string_view value; // Entry
    size_t valueStart = 0;  // Entry: where the value starts in the line
};

// Kinds are tried in order (blank, comment, header, entry), so "[a]=b" is a header. The entry
// split uses the untrimmed line so that valueStart is an offset into the whole line. For "  key =
// 5", eq is 6, valueStart is 9, name is "key" and value is "5".
Parsed parse(std::string_view line)
{
    Parsed p;
    const std::string_view t = trim(line);
    if (t.empty()) {
        p.kind = Kind::Blank;
    } else if (t.front() == ';' || t.front() == '#') {
        p.kind = Kind::Comment;
    } else if (t.front() == '[') {
        p.kind = Kind::Header;
        const size_t close = t.find(']');
        // "[abc" with no ']' is still a header, but opens() rejects it, so it closes the current
        // section and matches none.
        p.named = close != std::string_view::npos;
        if (p.named)
            p.name = trim(t.substr(1, close - 1));
    } else if (const size_t eq = line.find('='); eq != std::string_view::npos) {
        p.kind = Kind::Entry;
        p.name = trim(line.substr(0, eq));
        const size_t start = line.find_first_not_of(kBlanks, eq + 1);
        // With nothing after the blanks that follow '=', valueStart is the line's size and value
        // is empty. set() then appends the new value to the whole line, so "key=" becomes "key=5".
        p.valueStart = start == std::string_view::npos ? line.size() : start;
        p.value = trim(line.substr(p.valueStart));
    }
    return p;
}

bool opens(const Parsed& p, std::string_view section)
{
    return p.named && sameName(p.name, section);
}

} // namespace

// Names of different lengths never match; otherwise the bytes are compared one by one after
// lower().
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Bytes below 0x20 and DEL are dropped, while bytes from 0x80 up are kept so UTF-8 passes. A CR or
// LF inside a value would split the line on the next read. Tab, form feed and vertical tab are
// already gone, so trimming only spaces matches parse()'s trim: "\t x \r" becomes " x " and then
// "x".
std::string storable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F)
            out += c;
    }
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

Document::Document(std::string text) : m_text(std::move(text))
{
    const std::string_view all = m_text;
    size_t pos = 0;
    if (all.substr(0, kBom.size()) == kBom) {
        m_bom = true;
        pos = kBom.size();
    }
    m_lines.reserve(static_cast<size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
    // The next LF is kept between lines, so a file of CR-ended lines is not
    // searched to its end for every line.
    size_t lf = all.find('\n');
    while (pos < all.size()) {
        // lf is refreshed only once pos has passed it. In a file with no LF it stays npos after
        // the first search.
        if (lf != std::string_view::npos && lf < pos)
            lf = all.find('\n', pos);
        const size_t stop = lf == std::string_view::npos ? all.size() : lf;
        // The CR search stays within the current line, up to the next LF or the end of the text.
        const size_t cr = all.substr(pos, stop - pos).find('\r');
        Line line{static_cast<uint32_t>(pos), 0, -1, kNone};
        if (cr == std::string_view::npos) {
            line.size = static_cast<uint32_t>(stop - pos);
            // The loop stops when pos reaches the size, so a final LF creates no empty last line;
            // a last line without an ending keeps kNone.
            line.end = stop < all.size() ? kLf : kNone;
        } else {
            line.size = static_cast<uint32_t>(cr);
            // A CR directly before the LF is a CRLF; otherwise it is a lone CR. For "a\rb\n", lf
            // is 3 and cr is 1, and 0+1+1 is not 3, so the line is kCr and the next line "b"
            // starts at 2.
            line.end = pos + cr + 1 == lf ? kCrLf : kCr;
        }
        pos += line.size + kEnds[line.end].size();
        m_lines.push_back(line);
    }
}

std::string_view Document::body(const Line& line) const
{
    if (line.own >= 0)
        return m_own[static_cast<size_t>(line.own)];
    return std::string_view(m_text).substr(line.start, line.size);
}

// The old text stays in m_text or m_own but is no longer referenced; start and size are ignored
// from now on.
void Document::setBody(Line& line, std::string text)
{
    line.own = static_cast<int32_t>(m_own.size());
    m_own.push_back(std::move(text));
}

// The loop never stops early, so the last matching entry wins, across repeated headers too.
// Entries before the first header are never found, because inSection starts false.
std::optional<std::string> Document::value(std::string_view section, std::string_view key) const
{
    std::optional<std::string> found;
    bool inSection = false;
    for (const Line& line : m_lines) {
        const Parsed p = parse(body(line));
        if (p.kind == Kind::Header)
            inSection = opens(p, section);
        else if (inSection && p.kind == Kind::Entry && sameName(p.name, key))
            found = std::string(p.value);
    }
    return found;
}

void Document::set(std::string_view section, std::string_view key, std::string_view text)
{
    // The value is passed through storable() first, so value() later returns exactly this string.
    const std::string value = storable(text);
    const size_t none = m_lines.size();
    size_t entry = none;    // the entry that counts
    // The header itself counts as content, so a key added to an empty section goes directly after
    // its header.
    size_t lastLine = none; // the section's last line with content
    bool inSection = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Parsed p = parse(body(m_lines[i]));
        if (p.kind == Kind::Header) {
            inSection = opens(p, section);
            if (inSection)
                lastLine = i;
            continue;
        }
        // Blank and comment lines are skipped, so any that trail a section stay after an entry
        // inserted there.
        if (!inSection || p.kind == Kind::Blank || p.kind == Kind::Comment)
            continue;
        lastLine = i;
        if (p.kind == Kind::Entry && sameName(p.name, key))
            entry = i;
    }

    if (entry != none) {
        Line& line = m_lines[entry];
        const std::string_view old = body(line);
        const Parsed p = parse(old);
        // An unchanged value leaves the line as a slice. The kept prefix holds the key's spelling,
        // '=' and the blanks after it, while trailing blanks after the old value drop: "Key = 1  "
        // set to "2" becomes "Key = 2".
        if (p.value != value)
            setBody(line, std::string(old.substr(0, p.valueStart)) + value);
        return;
    }

    // This is the first ending found in the file, or LF when no line has one.
    const uint8_t end = lineEnding();
    const auto added = [&](std::string own) {
        Line line{0, 0, -1, end};
        setBody(line, std::move(own));
        return line;
    };
    if (lastLine != none) {
        // The section's last content line may be the file's last line without an ending; giving it
        // one keeps the new entry from joining it.
        if (m_lines[lastLine].end == kNone)
            m_lines[lastLine].end = end;
        Line line = added(std::string(key) + "=" + value);
        // A lone CR before an empty line ended by LF would read as one CRLF
        // and take that line with it.
        const size_t next = lastLine + 1;
        if (end == kCr && next < m_lines.size() && body(m_lines[next]).empty() && m_lines[next].end == kLf)
            line.end = kCrLf;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(next), line);
        return;
    }
    if (!m_lines.empty()) {
        if (m_lines.back().end == kNone)
            m_lines.back().end = end;
        // Sections stand apart by a blank line.
        if (parse(body(m_lines.back())).kind != Kind::Blank)
            m_lines.push_back(added(""));
    }
    // Every line appended here carries an ending, so the file then ends with one.
    m_lines.push_back(added("[" + std::string(section) + "]"));
    m_lines.push_back(added(std::string(key) + "=" + value));
}

// Each line is written as its body followed by kEnds[end]; the extra 256 bytes in the reserve
// leave room for a few added lines.
std::string Document::text() const
{
    std::string out;
    out.reserve(m_text.size() + 256);
    if (m_bom)
        out += kBom;
    for (const Line& line : m_lines) {
        out += body(line);
        out += kEnds[line.end];
    }
    return out;
}

uint8_t Document::lineEnding() const
{
    for (const Line& line : m_lines) {
        if (line.end != kNone)
            return line.end;
    }
    return kLf;
}

} // namespace tw::ini
