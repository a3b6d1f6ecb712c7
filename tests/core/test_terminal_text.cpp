// What a hostile name looks like on a terminal: every row is a name as a
// device or a file could give it and the text the program prints for it.
#include "text/terminal_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    std::string name;
    std::string printed;
};

TEST(TerminalSafe, NamesPrintAsTextNeverAsCommands)
{
    const std::vector<Row> rows = {
        {"Wireless Controller", "Wireless Controller"},
        {"パッド 2", "パッド 2"},
        {"", ""},
        // A window title set from the name, ended by BEL or by ST.
        {"\x1b]0;owned\x07PAD", "\\x1b]0;owned\\x07PAD"},
        {"\x1b]0;owned\x1b\\PAD", "\\x1b]0;owned\\x1b\\\\PAD"},
        // Cursor movement and a clear screen that would hide earlier lines.
        {"a\x1b[2J\x1b[Hb", "a\\x1b[2J\\x1b[Hb"},
        {"line\nbreak\rtab\t", "line\\x0abreak\\x0dtab\\x09"},
        {std::string("p\0d", 3), "p\\x00d"},
        {"del\x7f", "del\\x7f"},
        // C1 controls in UTF-8: CSI and OSC as one character each.
        {"\xc2\x9b"
         "2J",
         "\\u{009b}2J"},
        {"\xc2\x9d"
         "0;x",
         "\\u{009d}0;x"},
        // Right-to-left override and isolates that reorder what follows.
        {"abc\xe2\x80\xae"
         "fed",
         "abc\\u{202e}fed"},
        {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u{2066}x\\u{2069}"},
        // Bytes that are not UTF-8: stray, overlong, a surrogate, cut short.
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"pad\xe3\x83", "pad\\xe3\\x83"},
        // The backslash is doubled, so an escape in the name cannot pass for
        // one the program wrote.
        {"\\x1b", "\\\\x1b"},
        // No-break space and emoji are text.
        {"a\xc2\xa0"
         "b \xf0\x9f\x8e\xae",
         "a\xc2\xa0"
         "b \xf0\x9f\x8e\xae"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(tw::terminalSafe(row.name), row.printed) << "name: " << ::testing::PrintToString(row.name);
}

} // namespace
