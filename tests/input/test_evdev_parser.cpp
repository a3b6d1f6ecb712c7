// Records of a kernel event device, written into a pipe and read back by the
// reader the program uses, turned into button presses and releases.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/evdev_device.h"

namespace tw {
namespace {

// One record: a button (EV_KEY), a frame end (SYN_REPORT), a drop
// (SYN_DROPPED) or something else the device sends, at `ms`.
struct Rec {
    uint16_t type;
    uint16_t code;
    int32_t value;
    // Milliseconds; record() splits them into seconds and microseconds, and the expected edges use
    // microseconds (ms * 1000).
    int64_t ms;
};

// Builds a button record; value 1 is a press, 0 a release and 2 a repeat, as the cases below use
// them.
Rec key(uint16_t code, int32_t value, int64_t ms)
{
    return {EV_KEY, code, value, ms};
}
// Ends a frame; the edges of the records before it take this record's time, not their own: the
// first case presses A at 10 but expects down(A, 11).
Rec syn(int64_t ms)
{
    return {EV_SYN, SYN_REPORT, 0, ms};
}
Rec dropped(int64_t ms)
{
    return {EV_SYN, SYN_DROPPED, 0, ms};
}

// Converts to the kernel's layout: 1234 ms becomes 1 s and 234000 µs, so nothing finer than a
// millisecond is set.
input_event record(const Rec& r)
{
    input_event e{};
    e.input_event_sec = r.ms / 1000;
    e.input_event_usec = (r.ms % 1000) * 1000;
    e.type = r.type;
    e.code = r.code;
    e.value = r.value;
    return e;
}

// Expected edge on the same microsecond scale that record() encodes, so down(A, 11) carries 11000.
ButtonEdge down(uint16_t code, int64_t ms)
{
    return {code, true, ms * 1000};
}
ButtonEdge up(uint16_t code, int64_t ms)
{
    return {code, false, ms * 1000};
}

// Sets only the listed codes; an empty list gives a state with every button up, which the drop
// case that finds nothing down relies on.
KeyBits bitsOf(std::initializer_list<uint16_t> codes)
{
    KeyBits b;
    for (uint16_t c : codes)
        b[c] = true;
    return b;
}

// A nonblocking pipe that the reader reads as it would read a device node: a read that finds
// nothing returns at once, so readAvailable can drain what was written and come back.
struct Pipe {
    int r = -1, w = -1;
    Pipe()
    {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        r = fds[0];
        w = fds[1];
    }
    // Only the write end is closed here. A test that closes it itself sets w to -1, as the
    // device-gone test does, so it is not closed twice.
    ~Pipe()
    {
        if (w >= 0)
            close(w);
    }
    void write(const std::vector<Rec>& recs) const
    {
        for (const Rec& rec : recs) {
            const input_event e = record(rec);
            // Each record is written whole; the split test instead writes raw bytes to cut a
            // record in two.
            ASSERT_EQ(::write(w, &e, sizeof e), static_cast<ssize_t>(sizeof e));
        }
    }
};

struct Case {
    const char* what;
    KeyBits heldAtOpen;
    std::vector<Rec> records;
    std::optional<KeyBits> stateAfterDrop; // what EVIOCGKEY says; none: it fails
    std::vector<ButtonEdge> edges;
};

TEST(EvdevParser, RecordsBecomePressesAndReleases)
{
    constexpr uint16_t A = BTN_EAST, B = BTN_SOUTH, S = BTN_START;
    const std::vector<Case> cases = {
        {"a press and a release, each at its frame's stamp",
         {},
         {key(A, 1, 10), syn(11), key(A, 0, 40), syn(41)},
         {},
         {down(A, 11), up(A, 41)}},
        {"repeats (value 2) never count",
         {},
         {key(A, 1, 10), syn(10), key(A, 2, 260), syn(260), key(A, 2, 293), syn(293), key(A, 0, 300), syn(300)},
         {},
         {down(A, 10), up(A, 300)}},
        {"a held button counts once, a stray release not at all",
         {},
         {key(A, 1, 10), syn(10), key(A, 1, 20), syn(20), key(A, 0, 30), syn(30), key(A, 0, 31), syn(31)},
         {},
         {down(A, 10), up(A, 30)}},
        {"nothing happens before its frame ends", {}, {key(A, 1, 10), key(B, 1, 10)}, {}, {}},
        {"two buttons in one frame, other events passed over",
         {},
         {{EV_MSC, MSC_SCAN, 90001, 5}, key(A, 1, 5), {EV_ABS, ABS_X, 128, 5}, key(B, 1, 5), syn(5)},
         {},
         {down(A, 5), down(B, 5)}},
        {"a button held when the device was opened reports only its release",
         bitsOf({S}),
         {key(S, 1, 3), syn(3), key(S, 0, 8), syn(8), key(S, 1, 12), syn(12)},
         {},
         {up(S, 8), down(S, 12)}},
        {"after a drop the stale frame is thrown away and nothing is made up",
         {},
         {key(A, 1, 10), syn(10), dropped(50), key(A, 0, 50), key(B, 1, 50), syn(51)},
         bitsOf({A}),
         {down(A, 10)}},
        {"after a drop a button found down is one press, one found up one release",
         {},
         {key(A, 1, 10), syn(10), dropped(50), key(B, 0, 50), syn(52), key(B, 1, 60), syn(60), key(B, 0, 70), syn(70)},
         bitsOf({B}),
         {down(A, 10), up(A, 52), down(B, 52), up(B, 70)}},
        {"events between the drop and its frame end count for nothing, also a press",
         {},
         {dropped(20), key(A, 1, 20), syn(21), key(A, 0, 30), syn(30)},
         bitsOf({}),
         {}},
        {"a drop when the state cannot be read lets go of every held button",
         {},
         {key(A, 1, 10), syn(10), dropped(20), syn(21), key(A, 1, 30), syn(30)},
         std::nullopt,
         {down(A, 10), up(A, 21), down(A, 30)}},
    };
    // Each case gets a fresh pipe and reader, so held buttons do not carry over from one case to
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe p;
        // Copied so the lambda holds its own value instead of referring into the case list.
        const auto state = c.stateAfterDrop;
        EvdevReader reader(
            p.r,
            [state](KeyBits& out) {
                if (!state)
                    return false;
                out = *state;
                return true;
            },
            c.heldAtOpen);
        p.write(c.records);
        std::vector<ButtonEdge> edges;
        // Passed time 0: in these cases every expected edge takes its stamp from the records, none
        // from this value.
        EXPECT_TRUE(reader.readAvailable(edges, 0));
        EXPECT_EQ(edges, c.edges);
    }
}

TEST(EvdevParser, RecordsSplitAcrossReadsAreJoined)
{
    Pipe p;
    // No state query is given; these records hold no drop.
    EvdevReader reader(p.r, nullptr);
    const input_event recs[2] = {record(key(BTN_EAST, 1, 10)), record(syn(10))};
    // Viewed as bytes so that the write can stop in the middle of a record.
    const char* bytes = reinterpret_cast<const char*>(recs);
    std::vector<ButtonEdge> edges;
    // input_event is 24 bytes on 64-bit Linux, so 30 bytes ends partway into the frame-end record:
    // the first read holds a whole press but no finished frame and must keep the leftover bytes
    // for the next read.
    ASSERT_EQ(write(p.w, bytes, 30), 30);
    EXPECT_TRUE(reader.readAvailable(edges, 0));
    EXPECT_TRUE(edges.empty());
    // The rest completes the frame end, so the joined records finish the frame and yield the press
    // at 10.
    ASSERT_EQ(write(p.w, bytes + 30, sizeof recs - 30), static_cast<ssize_t>(sizeof recs - 30));
    EXPECT_TRUE(reader.readAvailable(edges, 0));
    EXPECT_EQ(edges, std::vector<ButtonEdge>{down(BTN_EAST, 10)});
}

TEST(EvdevParser, ADeviceGoneLetsGoOfItsButtonsOnceAndReadsNoMore)
{
    Pipe p;
    EvdevReader reader(p.r, nullptr);
    // BTN_START's press has no frame end after it, so it does not count. BTN_SOUTH goes down and
    // up, which leaves only BTN_EAST held.
    p.write({key(BTN_EAST, 1, 10), syn(10), key(BTN_SOUTH, 1, 11), syn(11), key(BTN_SOUTH, 0, 12), syn(12),
             key(BTN_START, 1, 13)});
    // Closing the write end makes the reader see end of file, and readAvailable reports that by
    // returning false.
    close(p.w);
    p.w = -1;
    std::vector<ButtonEdge> edges;
    // The current time, 99'000 µs, is what stamps the release of the still-held button, giving
    // up(BTN_EAST, 99).
    EXPECT_FALSE(reader.readAvailable(edges, 99'000));
    // The unfinished frame never happened; the held button goes up when the
    // device went.
    EXPECT_EQ(edges,
              (std::vector<ButtonEdge>{down(BTN_EAST, 10), down(BTN_SOUTH, 11), up(BTN_SOUTH, 12), up(BTN_EAST, 99)}));
    edges.clear();
    // A later call on the gone device also returns false and yields no second release.
    EXPECT_FALSE(reader.readAvailable(edges, 100'000));
    EXPECT_TRUE(edges.empty());
}

TEST(EvdevInfo, ControllersAreTheDevicesWithJoystickOrGamepadButtons)
{
    struct Row {
        std::initializer_list<uint16_t> buttons;
        bool controller;
    };
    // Gamepad, joystick and extra trigger buttons make a controller; keyboard, mouse, power and
    // pen buttons do not.
    for (const Row& r : std::vector<Row>{{{BTN_SOUTH, BTN_EAST, BTN_START}, true},
                                         {{BTN_TRIGGER, BTN_THUMB}, true},
                                         {{BTN_TRIGGER_HAPPY1}, true},
                                         {{KEY_A, KEY_B, KEY_ENTER}, false},
                                         {{BTN_LEFT, BTN_RIGHT}, false},
                                         {{KEY_POWER}, false},
                                         {{BTN_TOOL_PEN, BTN_TOUCH}, false}}) {
        EvdevInfo info;
        info.buttons = bitsOf(r.buttons);
        // The row's first code names a failing row.
        EXPECT_EQ(info.isController(), r.controller) << *r.buttons.begin();
    }
    // Only "event" followed by digits counts: a missing number, trailing letters or another prefix
    // fail.
    EXPECT_TRUE(isEventNode("event12"));
    for (const char* name : {"event", "mouse0", "js0", "by-id", "event1a"})
        EXPECT_FALSE(isEventNode(name)) << name;
}

} // namespace
} // namespace tw
