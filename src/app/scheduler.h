// The timed things the device wakes for, in one list: the running activity's
// next step and the ticks of the three timer controls. Each entry knows when
// it is next due (nothing while it is idle) and what runs then. The device's
// advance() and nextDeadline() both walk this list, so they cannot disagree.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tw {

class Scheduler {
public:
    struct Entry {
        std::function<std::optional<int64_t>()> due;
        std::function<void()> fire;
    };

    explicit Scheduler(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

    // The earliest due time of all entries, or nothing when none is due.
    std::optional<int64_t> next() const
    {
        const auto [entry, due] = earliest();
        return entry ? std::optional<int64_t>(due) : std::nullopt;
    }

    // Fires every entry due at or before `until`, earliest first, with `now`
    // set to each one's due time as it fires. On a tie the entry listed first
    // fires first. Firing may change when any entry is next due.
    void runUntil(int64_t until, int64_t& now)
    {
        for (;;) {
            const auto [entry, due] = earliest();
            if (!entry || due > until)
                return;
            now = due;
            entry->fire();
        }
    }

private:
    std::pair<const Entry*, int64_t> earliest() const
    {
        const Entry* first = nullptr;
        int64_t when = 0;
        for (const Entry& e : m_entries) {
            if (const std::optional<int64_t> due = e.due(); due && (!first || *due < when)) {
                first = &e;
                when = *due;
            }
        }
        return {first, when};
    }

    std::vector<Entry> m_entries;
};

} // namespace tw
