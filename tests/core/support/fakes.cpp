/*
 * Fakes record what the device does with each service, and Rig drives one Device through virtual
 * time. FakeStore keeps settings in a map keyed by section and key and logs every save in writes.
 * FakeClock derives the time of day from the Rig's own now, through a pointer. Rig builds a Device
 * over all the fakes and, after each step, commits commitLag behind the clock.
 */
#include "support/fakes.h"

namespace tw::test {

std::optional<std::string> FakeStore::GetSetting(const std::string& section, const std::string& key)
{
    return value(section, key);
}

std::optional<std::string> FakeStore::value(const std::string& section, const std::string& key) const
{
    auto it = values.find({section, key});
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

void FakeStore::SaveSetting(const std::string& section, const std::string& key, const std::string& text)
{
    values[{section, key}] = text;
    writes.emplace_back(key, text);
}

// A flush is counted even when nothing changes. If decide returns nullopt, the stored value is
// returned untouched; otherwise the new value is saved through SaveSetting, so it also appears in
// writes.
std::optional<std::string> FakeStore::update(const std::string& section, const std::string& key, const Decide& decide)
{
    ++flushes;
    const std::optional<std::string> stored = value(section, key);
    const std::optional<std::string> next = decide(stored);
    if (!next)
        return stored;
    SaveSetting(section, key, *next);
    return next;
}

// Anchors the time of day at the current tick. 8:59:58 with 300 ms gives (539*60+58)*1000+300 =
// 32398300 ms.
void FakeClock::setTime(int h, int m, int s, int msIntoSecond)
{
    m_base = *m_tick;
    m_msOfDayAtBase = ((h * 60LL + m) * 60 + s) * 1000 + msIntoSecond;
}

TimeOfDay FakeClock::now()
{
    constexpr int64_t day = 24LL * 3600 * 1000;
    // The modulo wraps past midnight. A tick earlier than the base gives a negative remainder,
    // which adding one day corrects.
    int64_t ms = (m_msOfDayAtBase + (*m_tick - m_base)) % day;
    if (ms < 0)
        ms += day;
    TimeOfDay t;
    t.hour = static_cast<int>(ms / 3600000);
    t.minute = static_cast<int>(ms / 60000 % 60);
    t.second = static_cast<int>(ms / 1000 % 60);
    // The range is 1..1000, so on an exact second this is 1000, never 0; with ms%1000 at 300 it is
    // 700.
    t.msToNextSecond = static_cast<int>(1000 - ms % 1000);
    return t;
}

double FakeRandom::next()
{
    const double v = sequence[pos % sequence.size()];
    ++pos;
    return v;
}

Rig::Rig(int64_t startTick) : start(startTick), now(startTick) {}

Device& Rig::load()
{
    return load(store);
}

Device& Rig::load(SettingsStore& other)
{
    // Replaces any previous device and starts it at the current now.
    device = std::make_unique<Device>(Services{&other, &clock, &random, &window, &history});
    device->Form_Load(now);
    return *device;
}

void Rig::committed()
{
    // With commitLag nullopt nothing is committed; with 0 the commit lands at now itself.
    if (commitLag)
        device->commit(now - *commitLag);
}

// ms counts from the start tick, not from the current now; wait() supplies the relative form.
void Rig::at(int64_t ms)
{
    now = start + ms;
    device->advance(now);
    committed();
}

void Rig::press(int16_t code)
{
    device->keyDown(code, now);
    committed();
}

void Rig::release(int16_t code)
{
    device->keyUp(code, now);
    committed();
}

// Only the event's stamp lies in the past; the commit that follows still uses the current now.
void Rig::pressLate(int16_t code, int64_t msAgo)
{
    device->keyDown(code, now - msAgo);
    committed();
}

void Rig::releaseLate(int16_t code, int64_t msAgo)
{
    device->keyUp(code, now - msAgo);
    committed();
}

void Rig::click(HotArea area)
{
    device->click(area, now);
    committed();
}

void Rig::choose(MenuItem item)
{
    device->menu(item, now);
    committed();
}

} // namespace tw::test
