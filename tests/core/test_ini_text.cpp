// The settings file's INI syntax: what each line means when read, what a
// write changes, and that a write never changes what the rest of a file means.
#include "text/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;
using tw::ini::Document;

// One lookup: the file text, the section and key asked for, and the value expected, or nullopt
// when the key must not be found.
struct ReadCase {
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(IniRead, EachLineReadsAsItsSyntaxSays)
{
    // Twenty bytes of binary with NULs, a stray '[' and a key-like run of bytes. The explicit
    // length keeps the embedded NULs, where a plain literal would end at the first one.
    const std::string bin("\x00\x01\xff[\x7f=\n\x00POSI_X\x00=1\n\xfe\xff", 20);
    const std::vector<ReadCase> cases = {
        // Values stand as written: no quotes, escapes, lists or comments.
        {"[SETUP]\nPOSI_X=1,5\n", "SETUP", "POSI_X", "1,5"},
        {"[SETUP]\nPOSI_X=2;x\n", "SETUP", "POSI_X", "2;x"},
        {"[SETUP]\nPOSI_X=\"3\"\n", "SETUP", "POSI_X", "\"3\""},
        {"[SETUP]\nPATH=C:\\x\\y\n", "SETUP", "PATH", "C:\\x\\y"},
        {"[SETUP]\nPOSI_X=@Invalid()\n", "SETUP", "POSI_X", "@Invalid()"},
        {"[SETUP]\nPOSI_X=%U0041\n", "SETUP", "POSI_X", "%U0041"},
        {"[SETUP]\nNAME=Gr\xfcn \xc3\xbc\n", "SETUP", "NAME", "Gr\xfcn \xc3\xbc"},
        {"[SETUP]\nPOSI_X=a=b\n", "SETUP", "POSI_X", "a=b"},
        {"[SETUP]\nPOSI_X=\n", "SETUP", "POSI_X", ""},
        // Blanks around names and values belong to the syntax, inner ones to the text.
        {"[SETUP]\nPOSI_X = 294 \n", "SETUP", "POSI_X", "294"},
        {"[ SETUP ]\n\t POSI_X\t=\t 1 2\t\n", "SETUP", "POSI_X", "1 2"},
        {"[MAX]\nSEC010=A5\v\n", "MAX", "SEC010", "A5"},
        {"[MAX]\nSEC010=A5\f\n", "MAX", "SEC010", "A5"},
        {"[MAX]\nSEC010=A\x01"
         "5\n",
         "MAX", "SEC010",
         "A\x01"
         "5"},
        // Names match in any letter case.
        {"[setup]\nposi_x=7\n", "SETUP", "POSI_X", "7"},
        {"[Max]\nSec010=a5\n", "MAX", "SEC010", "a5"},
        // A key counts only in its own section.
        {"[SETUP]\nPOSI_X2=7\n", "SETUP", "POSI_X", std::nullopt},
        {"[OTHER]\nPOSI_X=7\n", "SETUP", "POSI_X", std::nullopt},
        {"[MAX]\nPOSI_X=7\n[SETUP]\nPOSI_Y=1\n", "SETUP", "POSI_X", std::nullopt},
        {"[SETUP]\nPOSI_Y=1\n[MAX]\nPOSI_X=7\n", "SETUP", "POSI_X", std::nullopt},
        {"[SETUP\nPOSI_X=7\n", "SETUP", "POSI_X", std::nullopt},
        {"[SETUP]\n[SETUP\nPOSI_X=7\n", "SETUP", "POSI_X", std::nullopt},
        {"POSI_X=7\n[SETUP]\n", "SETUP", "POSI_X", std::nullopt},
        {"[MAX]\\\n[MAX]\nSEC010=A5\n", "MAX", "SEC010", "A5"},
        {"[MAX]junk\nSEC010=A5\n", "MAX", "SEC010", "A5"},
        // Whatever a line holds, the next line starts afresh.
        {"[SETUP]\nNOTE=\"my best\n[MAX]\nSEC010=A5\n", "MAX", "SEC010", "A5"},
        {"[SETUP]\nNOTE=ends in \\\n[MAX]\nSEC010=A5\n", "MAX", "SEC010", "A5"},
        {"[SETUP]\nNOTE=ends in \\\n[MAX]\nSEC010=A5\n", "SETUP", "NOTE", "ends in \\"},
        // The last of duplicates counts, also across a repeated section.
        {"[SETUP]\nPOSI_X=1\nposi_x=2\n", "SETUP", "POSI_X", "2"},
        {"[SETUP]\nPOSI_X=1\n[MAX]\nSEC010=A5\n[setup]\nPOSI_X=3\n", "SETUP", "POSI_X", "3"},
        // Comments.
        {"[SETUP]\n;POSI_X=1\n", "SETUP", "POSI_X", std::nullopt},
        {"[SETUP]\n  # POSI_X=1\n", "SETUP", "POSI_X", std::nullopt},
        {"[SETUP]\nPOSI_X=5\n; POSI_X=6\n", "SETUP", "POSI_X", "5"},
        {"; [MAX]\n[SETUP]\nPOSI_X=8\n", "SETUP", "POSI_X", "8"},
        // Line ends, BOM, a last line without its end.
        {"[SETUP]\r\nPOSI_X=294\r\nPOSI_Y=-19\r\n", "SETUP", "POSI_X", "294"},
        {"[SETUP]\rPOSI_X=294\rPOSI_Y=-19\r", "SETUP", "POSI_X", "294"},
        {"[MAX]\nSEC010=A5\r", "MAX", "SEC010", "A5"},
        {"[MAX]\nSEC010=A5\r[X]\n", "MAX", "SEC010", "A5"},
        {"\xEF\xBB\xBF[SETUP]\nPOSI_X=294\n", "SETUP", "POSI_X", "294"},
        {"[SETUP]\nPOSI_X=294", "SETUP", "POSI_X", "294"},
        // Not INI at all.
        {"", "SETUP", "POSI_X", std::nullopt},
        {bin, "SETUP", "POSI_X", std::nullopt},
        {"just some words\nPOSI_X is 3\n", "SETUP", "POSI_X", std::nullopt},
    };
    // Each case parses its own Document, so no case depends on another.
    for (const ReadCase& c : cases)
        EXPECT_EQ(Document(c.text).value(c.section, c.key), c.expected) << c.section << "/" << c.key << " in:\n"
                                                                        << c.text;
}

// One write: the text before, the section, key and value to set, and the exact text expected
// afterwards.
struct WriteCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    std::string value;
    std::string after;
};

TEST(IniWrite, ChangesOnlyTheEntryThatCounts)
{
    // A million-character comment line, to show that a very long line is copied through whole.
    const std::string longLine(1'000'000, 'x');
    const std::vector<WriteCase> cases = {
        {"in place, spelling and blanks kept", "[setup]\n  Mode =  3  \n", "SETUP", "MODE", "0",
         "[setup]\n  Mode =  0\n"},
        {"the same value leaves the line alone", "[SETUP]\nMODE = 1 \t\n", "SETUP", "MODE", "1",
         "[SETUP]\nMODE = 1 \t\n"},
        {"the last duplicate", "[SETUP]\nMODE=1\nMODE=2\n", "SETUP", "MODE", "0", "[SETUP]\nMODE=1\nMODE=0\n"},
        {"the last of a repeated section", "[SETUP]\nMODE=1\n[MAX]\nSEC010=05\n[SETUP]\nMODE=2\n", "SETUP", "MODE", "0",
         "[SETUP]\nMODE=1\n[MAX]\nSEC010=05\n[SETUP]\nMODE=0\n"},
        {"an empty value", "[MAX]\nSEC010=\n", "MAX", "SEC010", "1E", "[MAX]\nSEC010=1E\n"},
        {"control characters go", "[MAX]\nSEC010=A5\v\n", "MAX", "SEC010",
         "A\x01"
         "6\n\r\t ",
         "[MAX]\nSEC010=A6\n"},
        {"added after the section's last entry", "[SETUP]\nSKIN=1\n\n; the best\n[MAX]\nSEC010=05\n", "SETUP", "MODE",
         "0", "[SETUP]\nSKIN=1\nMODE=0\n\n; the best\n[MAX]\nSEC010=05\n"},
        {"added to the last block of the section", "[SETUP]\nSKIN=1\n[MAX]\nSEC010=05\n[SETUP]\nTIME=2\n", "SETUP",
         "MODE", "0", "[SETUP]\nSKIN=1\n[MAX]\nSEC010=05\n[SETUP]\nTIME=2\nMODE=0\n"},
        {"added under a bare header", "[MAX]\n[SETUP]\n", "MAX", "SEC010", "05", "[MAX]\nSEC010=05\n[SETUP]\n"},
        {"a new section at the end", "[SETUP]\nMODE=1\n", "MAX", "SEC010", "1E",
         "[SETUP]\nMODE=1\n\n[MAX]\nSEC010=1E\n"},
        {"a new section after a blank line", "[SETUP]\nMODE=1\n\n", "MAX", "SEC010", "1E",
         "[SETUP]\nMODE=1\n\n[MAX]\nSEC010=1E\n"},
        {"an empty file", "", "MAX", "SEC010", "1E", "[MAX]\nSEC010=1E\n"},
        {"CRLF kept", "[SETUP]\r\nMODE=1\r\n", "MAX", "SEC010", "1E",
         "[SETUP]\r\nMODE=1\r\n\r\n[MAX]\r\nSEC010=1E\r\n"},
        {"CR kept", "[SETUP]\rMODE=1\r", "SETUP", "SKIN", "2", "[SETUP]\rMODE=1\rSKIN=2\r"},
        {"a CR-ended line added before a blank LF line keeps it", "[SETUP]\rMODE=1\n\n[MAX]\nSEC010=05\n", "SETUP",
         "SKIN", "2", "[SETUP]\rMODE=1\nSKIN=2\r\n\n[MAX]\nSEC010=05\n"},
        {"a last line without its end", "[SETUP]\nMODE=1", "SETUP", "SKIN", "2", "[SETUP]\nMODE=1\nSKIN=2\n"},
        {"BOM kept", "\xEF\xBB\xBF[SETUP]\nMODE=1\n", "SETUP", "MODE", "2", "\xEF\xBB\xBF[SETUP]\nMODE=2\n"},
        {"entries before any section are not the section's", "MODE=9\n[SETUP]\n", "SETUP", "MODE", "0",
         "MODE=9\n[SETUP]\nMODE=0\n"},
        {"a header without ']' is not the section", "[SETUP\nMODE=1\n", "SETUP", "MODE", "0",
         "[SETUP\nMODE=1\n\n[SETUP]\nMODE=0\n"},
        {"lines another reader would run together",
         "[SETUP]\nNOTE=\"my best\nPATH=C:\\x\\\n[MAX]\\\n[MAX]\nSEC010=A5\n", "SETUP", "MODE", "0",
         "[SETUP]\nNOTE=\"my best\nPATH=C:\\x\\\nMODE=0\n[MAX]\\\n[MAX]\nSEC010=A5\n"},
        {"other bytes untouched", "; mine\r\nX=\xff\xfe\x00y\n[SETUP]\n# \xe9t\xe9\nMODE=1\n"s, "SETUP", "MODE", "4",
         "; mine\r\nX=\xff\xfe\x00y\n[SETUP]\n# \xe9t\xe9\nMODE=4\n"s},
        {"a 1 MB line", "[SETUP]\n;" + longLine + "\nMODE=1\n", "SETUP", "MODE", "2",
         "[SETUP]\n;" + longLine + "\nMODE=2\n"},
    };
    for (const WriteCase& c : cases) {
        Document doc(c.before);
        doc.set(c.section, c.key, c.value);
        EXPECT_EQ(doc.text(), c.after) << c.what;
        // Rereading must give storable(value), the form one line can hold. In the
        // control-character case, the written value comes back as A6.
        EXPECT_EQ(Document(doc.text()).value(c.section, c.key), tw::ini::storable(c.value)) << c.what;
    }
}

// --- random files -----------------------------------------------------------

struct Owned {
    const char* section;
    const char* key;
};
// The eight entries the device writes; the random test sets each of them and checks that
// everything else reads the same.
const Owned kOwned[] = {{"SETUP", "MODE"},   {"SETUP", "POSI_X"}, {"SETUP", "POSI_Y"}, {"SETUP", "COMPACT"},
                        {"SETUP", "BEHIND"}, {"SETUP", "TIME"},   {"SETUP", "SKIN"},   {"MAX", "SEC010"}};
// Texts of the forms the device writes.
const char* const kCanonical[] = {"0", "1", "-1", "294", "-19", "294.5", "True", "False", "05", "A5", "12C"};

// Section names for generated headers: letter-case variants, sections the device does not own, and
// an empty name.
const char* const kSections[] = {"SETUP", "setup", "MAX", "Max", "OTHER", "General", ""};
// Keys for generated entries: owned keys in other spellings, keys the device never writes, the
// near-miss MODE2, and an empty name.
const char* const kKeys[] = {"MODE", "mode",   "POSI_X", "Posi_Y", "COMPACT", "BEHIND", "TIME",
                             "SKIN", "SEC010", "sec010", "NOTE",   "PATH",    "MODE2",  ""};
// Values with quotes, a trailing backslash, '=', ';', a comma, inner and outer blanks, escape-like
// text and non-ASCII bytes, none of which the syntax may interpret.
const char* const kValues[] = {"A5",         "0",        "-1",         "294.5",    "True",       "\"my best",
                               "ends in \\", "C:\\x\\y", "a=b",        "x;y",      "1,5",        "",
                               "  spaced  ", "%U0041",   "@Invalid()", "\xff\xfe", "caf\xc3\xa9"};
// The three line endings the reader accepts, so generated files can mix them.
const char* const kEnds[] = {"\n", "\r\n", "\r"};

// Keys looked up before and after a write: everything a generated file can
// hold that the device does not own.
std::vector<std::pair<std::string, std::string>> probes()
{
    // Every unowned key in both owned sections and elsewhere, plus each owned key under a section
    // the device does not own. GENERAL relies on case-insensitive matching against the generated
    // General.
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* section : {"SETUP", "MAX", "OTHER", "GENERAL", ""}) {
        for (const char* key : {"NOTE", "PATH", "MODE2", ""})
            out.emplace_back(section, key);
    }
    for (const Owned& o : kOwned) {
        out.emplace_back("OTHER", o.key);
        out.emplace_back("", o.key);
    }
    return out;
}

// Builds random INI-like files from a seeded generator, so every run of the test sees the same
// 20000 files.
class FileMaker {
public:
    explicit FileMaker(unsigned seed) : m_rng(seed) {}

    std::string make()
    {
        // One file in four starts with a UTF-8 BOM.
        std::string out = pick(4) == 0 ? "\xEF\xBB\xBF" : "";
        // Zero to fifteen lines.
        const int lines = pick(16);
        for (int i = 0; i < lines; ++i) {
            out += line();
            // Seven lines in eight end in LF; the rest take LF, CRLF or CR at random, so endings
            // mix within a file.
            out += kEnds[pick(8) == 0 ? pick(3) : 0];
        }
        // One non-empty file in five loses its last byte. This leaves the final line without its
        // end, or turns a closing CRLF into CR.
        if (!out.empty() && pick(5) == 0)
            out.pop_back();
        // A third of files get up to three single-byte mutations. The empty check keeps mutate
        // from calling pick with 0.
        const int mutations = pick(3) == 0 ? pick(4) : 0;
        for (int i = 0; i < mutations && !out.empty(); ++i)
            mutate(out);
        return out;
    }

    // Uniform in 0..n-1. n must be at least 1, because uniform_int_distribution needs a non-empty
    // range.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    template <typename T, size_t N> T any(const T (&list)[N]) { return list[pick(static_cast<int>(N))]; }

private:
    // Usually nothing; one time in three, zero to two copies of one of space, tab, vertical tab or
    // form feed.
    std::string blanks() { return std::string(static_cast<size_t>(pick(3) == 0 ? pick(3) : 0), " \t\v\f"[pick(4)]); }

    std::string line()
    {
        // Line kinds, weighted out of ten: one blank, one comment, one header, one bare value and
        // six entries.
        switch (pick(10)) {
        case 0: return blanks();
        case 1: return blanks() + (pick(2) ? ";" : "#") + any(kValues);
        case 2: {
            const std::string name = blanks() + any(kSections) + blanks();
            // Of the headers, one in five lacks ']', one has a backslash after it, one has a
            // leading space and junk after it, and two are well formed.
            switch (pick(5)) {
            case 0: return "[" + name;
            case 1: return "[" + name + "]\\";
            case 2: return " [" + name + "]junk";
            default: return "[" + name + "]";
            }
        }
        case 3: return any(kValues);
        default: return blanks() + any(kKeys) + blanks() + "=" + blanks() + any(kValues) + blanks();
        }
    }

    // Overwrites, inserts or erases one byte at a random position. The bytes used are ones that
    // matter to the syntax or to line splitting.
    void mutate(std::string& s)
    {
        const char bytes[] = {'\0', '\r', '\n', '[', ']', '=', ';', '\v', '\\', '"', '\xff', 'A'};
        // The caller mutates only non-empty text, so s.size() is at least 1 here.
        const size_t at = static_cast<size_t>(pick(static_cast<int>(s.size())));
        switch (pick(3)) {
        case 0: s[at] = any(bytes); break;
        case 1: s.insert(at, 1, any(bytes)); break;
        default: s.erase(at, 1); break;
        }
    }

    std::mt19937 m_rng;
};

// Makes failure messages readable. Printable ASCII stays, while every other byte and the backslash
// itself become \xHH, so a newline shows as \x0A and a real backslash cannot be mistaken for an
// escape.
std::string shown(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            // The buffer of 8 holds the four characters and the terminator.
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

// For each of 20000 generated files: the text round-trips unchanged, rewriting the values that
// were read keeps them, writing new owned values changes no other lookup, and repeating that write
// changes nothing.
TEST(IniProperty, WritingNeverChangesWhatTheRestOfAFileReads)
{
    const auto others = probes();
    // A fixed seed makes any failure reproducible.
    FileMaker maker(20240611);
    for (int n = 0; n < 20000; ++n) {
        const std::string file = maker.make();
        const Document read(file);
        // Parsing alone must not alter a single byte.
        ASSERT_EQ(read.text(), file) << "the text does not come back: " << shown(file);

        // Writing back what was read: a clean value reads the same and leaves
        // the bytes alone; anything else reads as what a line can hold.
        Document same(file);
        // Only keys that are present get written back, so the check below expects nullopt for
        // absent ones.
        for (const Owned& o : kOwned) {
            if (const auto v = read.value(o.section, o.key))
                same.set(o.section, o.key, *v);
        }
        const Document sameRead(same.text());
        bool allClean = true;
        for (const Owned& o : kOwned) {
            const auto v = read.value(o.section, o.key);
            // A value is clean when storable leaves it unchanged; a single unclean value lets the
            // bytes change.
            allClean = allClean && (!v || *v == tw::ini::storable(*v));
            const auto expected = v ? std::optional(tw::ini::storable(*v)) : std::nullopt;
            ASSERT_EQ(sameRead.value(o.section, o.key), expected) << o.key << " in " << shown(file);
        }
        // Only when every value was clean must the rewrite return the file byte for byte.
        if (allClean) {
            ASSERT_EQ(same.text(), file) << "rewriting unchanged values changed " << shown(file);
        }

        // Writing new values: they read back, and nothing else changes.
        Document changed(file);
        std::vector<std::string> written;
        for (const Owned& o : kOwned) {
            // Drawing with the maker's own generator also changes which files it makes next.
            written.push_back(maker.any(kCanonical));
            changed.set(o.section, o.key, written.back());
        }
        const std::string out = changed.text();
        const Document after(out);
        for (size_t i = 0; i < std::size(kOwned); ++i)
            ASSERT_EQ(after.value(kOwned[i].section, kOwned[i].key), written[i])
                << kOwned[i].key << " in " << shown(file) << "\nwritten: " << shown(out);
        // Every probe reads as before the write, including keys in malformed or foreign sections.
        for (const auto& [section, key] : others)
            ASSERT_EQ(after.value(section, key), read.value(section, key))
                << section << "/" << key << " in " << shown(file) << "\nwritten: " << shown(out);

        // A second exit with the same values changes nothing.
        Document again(out);
        for (size_t i = 0; i < std::size(kOwned); ++i)
            again.set(kOwned[i].section, kOwned[i].key, written[i]);
        // Setting the values the text already holds must return identical text.
        ASSERT_EQ(again.text(), out) << shown(file);
    }
}

} // namespace
