// The LCD as a value: picture slots that each show one stored picture (or
// nothing), with a place, a visibility and a stacking order. Nothing is drawn
// here; the shell paints each visible slot's picture at its place.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace tw {

enum class GlyphSet : uint8_t { None, a, b, c, skin };

struct Picture {
    GlyphSet set = GlyphSet::None;
    int8_t index = 0;
    bool operator==(const Picture&) const = default;
};

struct Size {
    int w = 0;
    int h = 0;
};

// Width and height of a picture in face pixels (0 x 0 for None).
Size pictureSize(Picture p);

// Number of pictures in each set: a 12, b 14, c 7, skins 5.
int setCount(GlyphSet set);

// Slots, in stacking order from the bottom up, under the original design's
// names: Paneru (panel) is the face of the normal view, Compact the compact
// one; s1000 to s0001 are the large places by place value, t10 and t01 the
// small ones, dot the colon, mode the marker and mode_view the label.
enum class Slot : uint8_t { Compact, Paneru, s1000, s0100, s0010, s0001, t10, t01, dot, mode, mode_view, Count };
inline constexpr int kSlotCount = static_cast<int>(Slot::Count);

// The four large figure places, left to right.
inline constexpr std::array<Slot, 4> kLargeDigits{Slot::s1000, Slot::s0100, Slot::s0010, Slot::s0001};

// The mode marker's place: under the name of a mode printed on the face,
// the first name's at x 238 and each next one 19 pixels further right.
inline constexpr int kMarkerTop = 95;
inline constexpr int kMarkerFirstLeft = 238;
inline constexpr int kMarkerStep = 19;
constexpr int markerLeft(int mode)
{
    return kMarkerFirstLeft + kMarkerStep * mode;
}

// Glyphs with a role of their own; 0 to 9 of sets a and b are the digits.
namespace Glyph {
inline constexpr int Blank = 11; // a and b: an unlit figure place, as wide as a figure
inline constexpr int Colon = 10; // a
inline constexpr int Bar = 10;   // b: the mode marker
inline constexpr int Ko = 12;    // b: コ, left half of the about clock's コロ
inline constexpr int Ro = 13;    // b: ロ
} // namespace Glyph

// The mode labels of set c, shown in mode_view.
enum class Label : int8_t { Blank = 0, STNG = 1, TIME = 2, STOP = 3, SLOT = 4, TYPE = 5, CNTD = 6 };

struct SlotState {
    Picture picture;
    bool visible = true;
    int left = 0;
    int top = 0;
};

class Lcd {
public:
    // Show glyph: the slot shows that picture from now on, sized to it.
    void show(Slot slot, GlyphSet set, int index);
    void showLabel(Label label) { show(Slot::mode_view, GlyphSet::c, static_cast<int>(label)); }
    void setVisible(Slot slot, bool visible);
    // Only `mode` moves.
    void setLeft(Slot slot, int left);
    void place(Slot slot, int left, int top);

    const SlotState& operator[](Slot slot) const { return m_slots[static_cast<int>(slot)]; }

    // Increases on every change. It is part of the LCD's value, so a copy
    // put back comes back with its own count: the device keeps the revision
    // the shell sees, which never goes back.
    uint64_t revision() const { return m_revision; }

    // What a player sees in the figure places: four large places (with ':'
    // after the second while the colon is lit), a blank, two small places.
    // Blank or hidden places read ' '; the about pair reads "コロ"; any other
    // glyph that is no figure reads '?'.
    std::string text() const;
    // Label and marker as seen: "TIME" or "" (hidden), and the mode index the
    // bar points at, or -1 when the bar is hidden.
    std::string label() const;
    int marker() const;

private:
    void touch() { ++m_revision; }
    std::array<SlotState, kSlotCount> m_slots{};
    uint64_t m_revision = 0;
};

// Startup: places the slots (the slot part of SetForm), then gives them their
// first pictures (DspGraphic).
void SetForm(Lcd& lcd);
void DspGraphic(Lcd& lcd);

} // namespace tw
