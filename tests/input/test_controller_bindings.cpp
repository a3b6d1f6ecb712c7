// Bindings of controller buttons to the device's, through the settings file
// the program uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "parts/key_codes.h"
#include "platform/ini_file_store.h"
#include "platform/input/controller_bindings.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

EvdevInfo controller(uint16_t vendor, uint16_t product, std::initializer_list<uint16_t> buttons)
{
    // Builds a known controller at a fixed node whose button table marks only the listed codes as
    // present.
    EvdevInfo c;
    c.path = "/dev/input/event3";
    c.name = "Test Pad";
    c.vendor = vendor;
    c.product = product;
    c.known = true;
    for (uint16_t b : buttons)
        c.buttons[b] = true;
    return c;
}

// A pad of model 054C:09CC with the usual face and menu buttons, and a stick of 0079:0006 with
// trigger and thumb buttons but no START or SELECT.
const EvdevInfo kPad = controller(0x054c, 0x09cc, {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_SELECT, BTN_START});
const EvdevInfo kStick = controller(0x0079, 0x0006, {BTN_TRIGGER, BTN_THUMB, BTN_THUMB2, BTN_TOP});

std::string bound(ControllerBindings& b, const EvdevInfo& c)
{
    std::string out;
    // Writes one NAME=button pair for each bindable key, in kBindableKeys order, with none where
    // nothing is bound.
    for (int16_t key : kBindableKeys) {
        const std::optional<uint16_t> button = b.buttonFor(c, key);
        out += std::string(deviceButtonName(key)) + "=" + (button ? buttonName(*button) : "none") + " ";
    }
    return out;
}

class ControllerBindingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tapwick-bindings-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so each test gets its own empty directory and
        // settings file, which TearDown removes again.
        m_dir = mkdtemp(tmpl);
        m_file = m_dir + "/TAPWICK.ini";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string read() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& text) const { std::ofstream(m_file, std::ios::binary) << text; }

    std::string m_dir, m_file;
};

TEST_F(ControllerBindingsTest, AModelNeverBoundPlaysWithTheKernelsLayout)
{
    IniFileStore store(m_file);
    ControllerBindings b(store);
    // The pad's kernel layout puts A on BTN_EAST and B on BTN_SOUTH; the stick has no START or
    // SELECT, so those stay unbound.
    EXPECT_EQ(bound(b, kPad), "A=BTN_EAST B=BTN_SOUTH START=BTN_START SELECT=BTN_SELECT ");
    EXPECT_EQ(bound(b, kStick), "A=BTN_TRIGGER B=BTN_THUMB START=none SELECT=none ");
    EXPECT_EQ(b.keyFor(kPad, BTN_EAST), Key::A);
    // BTN_NORTH belongs to no bound key, so it maps to nothing.
    EXPECT_EQ(b.keyFor(kPad, BTN_NORTH), std::nullopt);
    EXPECT_FALSE(fs::exists(m_file)) << "reading writes nothing";
}

TEST_F(ControllerBindingsTest, ABindingIsSavedAtOnceKeepsEveryOtherLineAndSurvivesARestart)
{
    // The file has a comment, CRLF line ends and a key of the user's own, and all of it must come
    // through byte for byte.
    const std::string before = "; mine\r\n[SETUP]\r\nMODE=2\r\nmy own key = stays\r\n\r\n[MAX]\r\nSEC010=82\r\n";
    write(before);
    {
        IniFileStore store(m_file);
        ControllerBindings b(store);
        b.bind(kPad, Key::A, BTN_SOUTH); // B had it: B takes A's old button
        b.bind(kPad, Key::START, BTN_NORTH);
        EXPECT_EQ(bound(b, kPad), "A=BTN_SOUTH B=BTN_EAST START=BTN_NORTH SELECT=BTN_SELECT ");
        // No flush at exit: the binding is on disk already.
    }
    const std::string after = read();
    // The old text stays at the file's start and the new section follows it, with the model in
    // upper-case hex and CRLF ends like the rest.
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_NE(after.find("[CONTROLLERS]\r\n054C:09CC A=BTN_SOUTH\r\n054C:09CC B=BTN_EAST\r\n"), std::string::npos)
        << after;
    IniFileStore again(m_file);
    ControllerBindings b(again);
    EXPECT_EQ(bound(b, kPad), "A=BTN_SOUTH B=BTN_EAST START=BTN_NORTH SELECT=BTN_SELECT ");
    // Bindings read back from the file map buttons to keys as well as keys to buttons.
    EXPECT_EQ(b.keyFor(kPad, BTN_SOUTH), Key::A);
    EXPECT_EQ(b.keyFor(kPad, BTN_NORTH), Key::START);
    // Another model keeps its own.
    EXPECT_EQ(bound(b, kStick), "A=BTN_TRIGGER B=BTN_THUMB START=none SELECT=none ");
}

std::string problems(ControllerBindings& b, const EvdevInfo& c)
{
    std::string out;
    // Each problem names its key and text, and a taken button also names the key that holds it.
    for (const BindingProblem& p : b.problems(c)) {
        out += std::string(deviceButtonName(p.key)) + "=" + p.text;
        if (p.why == BindingProblem::Why::Taken)
            out += " (" + std::string(deviceButtonName(p.takenBy)) + "'s)";
        out += "; ";
    }
    return out;
}

TEST_F(ControllerBindingsTest, TextsEditedByHandBindWhatTheyNameAndTheRestIsNamed)
{
    struct Row {
        const char* why;
        const char* file;
        const char* bound;
        const char* problems;
    };
    // In the third row A comes first and keeps BTN_NORTH, so B and SELECT are refused and named as
    // A's; in the last row both 0 and a number too large for any integer are refused.
    const Row rows[] = {
        {"a number is a button's code; keys match in any case; SELECT was never written, so it keeps the kernel's "
         "layout; an empty value binds nothing on purpose",
         "054c:09cc a = 305\n054C:09CC B=no such button\n054C:09CC START=\n",
         "A=BTN_EAST B=none START=none SELECT=BTN_SELECT ", "B=no such button; "},
        {"values match in any case too, and none is no button on purpose",
         "054C:09CC A=btn_north\n054C:09CC B=Btn_West\n054C:09CC START=none\n054C:09CC SELECT=NONE\n",
         "A=BTN_NORTH B=BTN_WEST START=none SELECT=none ", ""},
        {"one button for two device buttons: the first keeps it",
         "054C:09CC A=BTN_NORTH\n054C:09CC B=btn_north\n054C:09CC START=BTN_START\n054C:09CC SELECT=BTN_NORTH\n",
         "A=BTN_NORTH B=none START=BTN_START SELECT=none ", "B=btn_north (A's); SELECT=BTN_NORTH (A's); "},
        {"a button taken from the kernel's layout: the device button it was left by gets that one's, as the window "
         "swaps them",
         "054C:09CC A=BTN_SOUTH\n", "A=BTN_SOUTH B=BTN_EAST START=BTN_START SELECT=BTN_SELECT ", ""},
        {"no code, and a number of no button", "054C:09CC A=0\n054C:09CC B=99999999999999999999\n",
         "A=none B=none START=BTN_START SELECT=BTN_SELECT ", "A=0; B=99999999999999999999; "},
    };
    for (const Row& row : rows) {
        // The section header is written in lower case, and each row starts from a fresh file and
        // store.
        write(std::string("[controllers]\n") + row.file);
        IniFileStore store(m_file);
        ControllerBindings b(store);
        EXPECT_EQ(bound(b, kPad), row.bound) << row.why;
        EXPECT_EQ(problems(b, kPad), row.problems) << row.why;
        // Lines for the pad's model raise no problems for the stick.
        EXPECT_EQ(problems(b, kStick), "") << row.why;
    }
}

TEST_F(ControllerBindingsTest, ARefusedBindingPressesNothingUntilBoundAgain)
{
    write("[CONTROLLERS]\n054C:09CC A=BTN_NORTH\n054C:09CC B=BTN_NORTH\n");
    IniFileStore store(m_file);
    ControllerBindings b(store);
    EXPECT_EQ(b.keyFor(kPad, BTN_NORTH), Key::A);
    EXPECT_EQ(b.keyFor(kPad, BTN_SOUTH), std::nullopt) << "B is not bound, and its old button is nobody's";
    // Binding B to a free button clears the refusal, and a fresh store reading the file shows the
    // binding was saved.
    b.bind(kPad, Key::B, BTN_WEST);
    EXPECT_EQ(problems(b, kPad), "");
    EXPECT_EQ(b.keyFor(kPad, BTN_WEST), Key::B);
    IniFileStore again(m_file);
    ControllerBindings reread(again);
    EXPECT_EQ(bound(reread, kPad), "A=BTN_NORTH B=BTN_WEST START=BTN_START SELECT=BTN_SELECT ");
    EXPECT_EQ(problems(reread, kPad), "");
}

} // namespace
} // namespace tw
