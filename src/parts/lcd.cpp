/*
 * Keeps each LCD slot's picture, place and visibility, and reads them back as text. show,
 * setVisible and setLeft change a slot only when the value differs, and each change bumps the
 * revision. place always bumps it. text, label and marker report the figures, the mode label and
 * the marker's mode index. SetForm followed by DispGraphic gives the startup layout and pictures.
 */
#include "parts/lcd.h"

#include <cassert>

#include "parts/window_rules.h"

namespace tw {

int setCount(GlyphSet set)
{
    switch (set) {
    case GlyphSet::a: return 12;
    case GlyphSet::b: return 14;
    case GlyphSet::c: return 7;
    case GlyphSet::skin: return 5;
    case GlyphSet::None: return 0;
    }
    // This is reached only for a value outside the enum.
    return 0;
}

Size pictureSize(Picture p)
{
    switch (p.set) {
    // Set a's Colon and set b's Bar are narrower than the digits. In set c, label Blank is 2
    // pixels shorter than the other labels.
    case GlyphSet::a: return p.index == Glyph::Colon ? Size{8, 32} : Size{19, 32};
    case GlyphSet::b: return p.index == Glyph::Bar ? Size{9, 3} : Size{15, 24};
    case GlyphSet::c: return p.index == static_cast<int>(Label::Blank) ? Size{25, 8} : Size{25, 10};
    // A skin picture covers the whole face.
    case GlyphSet::skin: return {kFaceWidth, kFaceHeight};
    case GlyphSet::None: return {};
    }
    return {};
}

void Lcd::show(Slot slot, GlyphSet set, int index)
{
    // Callers stay inside the sets; a stray index would paint garbage.
    assert(index >= 0 && index < setCount(set));
    auto& s = m_slots[static_cast<int>(slot)];
    Picture p{set, static_cast<int8_t>(index)};
    // An unchanged picture returns before touch, so the revision counts real changes only.
    if (s.picture == p)
        return;
    s.picture = p;
    touch();
}

void Lcd::setVisible(Slot slot, bool visible)
{
    auto& s = m_slots[static_cast<int>(slot)];
    if (s.visible == visible)
        return;
    s.visible = visible;
    touch();
}

void Lcd::setLeft(Slot slot, int left)
{
    auto& s = m_slots[static_cast<int>(slot)];
    if (s.left == left)
        return;
    s.left = left;
    touch();
}

// Unlike setLeft, this bumps the revision even when the position is unchanged.
void Lcd::place(Slot slot, int left, int top)
{
    auto& s = m_slots[static_cast<int>(slot)];
    s.left = left;
    s.top = top;
    touch();
}

namespace {

std::string figure(const SlotState& s)
{
    // A hidden slot reads as a space whatever it holds.
    if (!s.visible)
        return " ";
    const int i = s.picture.index;
    const GlyphSet set = s.picture.set;
    if (set == GlyphSet::None || ((set == GlyphSet::a || set == GlyphSet::b) && i == Glyph::Blank))
        return " ";
    // Indexes 0 to 9 of sets a and b give their digit, e.g. 7 gives "7". Blank (11) was caught
    // above, and Colon or Bar (10) fall through to "?".
    if ((set == GlyphSet::a || set == GlyphSet::b) && i <= 9)
        return std::string(1, static_cast<char>('0' + i));
    if (set == GlyphSet::b && i == Glyph::Ko)
        return "コ";
    if (set == GlyphSet::b && i == Glyph::Ro)
        return "ロ";
    // A colon, the bar or a label in a figure place is a fault worth seeing.
    return "?";
}

// This is indexed by Label's value, so its order must match the enum.
const char* const kLabels[] = {"", "STNG", "TIME", "STOP", "SLOT", "TYPE", "CNTD"};

} // namespace

std::string Lcd::text() const
{
    const auto& d = (*this)[Slot::dot];
    // The colon counts only when dot is visible and holds set a's Colon. Otherwise no character is
    // added, so a lit colon gives "12:34 56" and an unlit one "1234 56".
    const bool colon = d.visible && d.picture == Picture{GlyphSet::a, Glyph::Colon};
    return figure((*this)[Slot::s1000]) + figure((*this)[Slot::s0100]) + (colon ? ":" : "") +
           figure((*this)[Slot::s0010]) + figure((*this)[Slot::s0001]) + " " + figure((*this)[Slot::t10]) +
           figure((*this)[Slot::t01]);
}

std::string Lcd::label() const
{
    const auto& s = (*this)[Slot::mode_view];
    if (!s.visible || s.picture.set != GlyphSet::c)
        return "";
    return kLabels[s.picture.index];
}

int Lcd::marker() const
{
    const auto& s = (*this)[Slot::mode];
    if (!s.visible || s.picture.set != GlyphSet::b)
        return -1;
    // This inverts markerLeft: left 276 gives (276 - 238) / 19 = 2.
    return (s.left - kMarkerFirstLeft) / kMarkerStep;
}

void SetForm(Lcd& lcd)
{
    lcd.place(Slot::Paneru, 0, 0);
    lcd.place(Slot::Compact, 0, 0);
    lcd.place(Slot::s1000, 235, 61);
    lcd.place(Slot::s0100, 257, 61);
    lcd.place(Slot::s0010, 288, 61);
    lcd.place(Slot::s0001, 310, 61);
    lcd.place(Slot::t10, 332, 69);
    lcd.place(Slot::t01, 348, 69);
    lcd.place(Slot::dot, 278, 61);
    lcd.place(Slot::mode_view, 223, 49);
    // The marker starts under the first mode name, at x 238.
    lcd.place(Slot::mode, markerLeft(0), kMarkerTop);
}

void DspGraphic(Lcd& lcd)
{
    lcd.show(Slot::Paneru, GlyphSet::skin, 0);
    lcd.show(Slot::dot, GlyphSet::a, Glyph::Colon);
    // After Blank, hiding mode_view and then STNG, the slot holds the STNG label but stays hidden.
    lcd.showLabel(Label::Blank);
    lcd.show(Slot::mode, GlyphSet::b, Glyph::Bar);
    lcd.setVisible(Slot::mode_view, false);
    lcd.showLabel(Label::STNG);
    // The compact view's slot shows skin picture 3.
    lcd.show(Slot::Compact, GlyphSet::skin, 3);
}

} // namespace tw
