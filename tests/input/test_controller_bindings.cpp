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

const EvdevInfo kPad = controller(0x054c, 0x09cc, {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_SELECT, BTN_START});
const EvdevInfo kStick = controller(0x0079, 0x0006, {BTN_TRIGGER, BTN_THUMB, BTN_THUMB2, BTN_TOP});

std::string bound(ControllerBindings& b, const EvdevInfo& c)
{
    std::string out;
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
    EXPECT_EQ(bound(b, kPad), "A=BTN_EAST B=BTN_SOUTH START=BTN_START SELECT=BTN_SELECT ");
    EXPECT_EQ(bound(b, kStick), "A=BTN_TRIGGER B=BTN_THUMB START=none SELECT=none ");
    EXPECT_EQ(b.keyFor(kPad, BTN_EAST), Key::A);
    EXPECT_EQ(b.keyFor(kPad, BTN_NORTH), std::nullopt);
    EXPECT_FALSE(fs::exists(m_file)) << "reading writes nothing";
}

TEST_F(ControllerBindingsTest, ABindingIsSavedAtOnceKeepsEveryOtherLineAndSurvivesARestart)
{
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
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_NE(after.find("[CONTROLLERS]\r\n054C:09CC A=BTN_SOUTH\r\n054C:09CC B=BTN_EAST\r\n"), std::string::npos)
        << after;
    IniFileStore again(m_file);
    ControllerBindings b(again);
    EXPECT_EQ(bound(b, kPad), "A=BTN_SOUTH B=BTN_EAST START=BTN_NORTH SELECT=BTN_SELECT ");
    EXPECT_EQ(b.keyFor(kPad, BTN_SOUTH), Key::A);
    EXPECT_EQ(b.keyFor(kPad, BTN_NORTH), Key::START);
    // Another model keeps its own.
    EXPECT_EQ(bound(b, kStick), "A=BTN_TRIGGER B=BTN_THUMB START=none SELECT=none ");
}

TEST_F(ControllerBindingsTest, TextsEditedByHandBindWhatTheyName)
{
    write("[controllers]\n054c:09cc a = 305\n054C:09CC B=no such button\n054C:09CC START=\n");
    IniFileStore store(m_file);
    ControllerBindings b(store);
    // A number is a button's code; keys match in any letter case; a text
    // that names no button binds nothing; SELECT was never written, so it
    // keeps the kernel's layout.
    EXPECT_EQ(bound(b, kPad), "A=BTN_EAST B=none START=none SELECT=BTN_SELECT ");
}

} // namespace
} // namespace tw
