// The timed things the device wakes for, in one list: the running activity's
// next step and the ticks of the three timer controls. Each entry knows when
// it is next due (nothing while it is idle) and what runs then. The device's
// advance() and nextDeadline() both walk this list, so they cannot disagree.
//
// The list is a compile-time one: it is walked at every input, and entries
// that are template arguments cost no more than code written out by hand.
#pragma once

#include <cstdint>
#include <optional>

namespace tw {

// One entry: `Due(owner)` says when it is next due, `Fire(owner)` runs it.
template <auto Due, auto Fire> struct TimedEntry {
    template <typename Owner> static std::optional<int64_t> due(const Owner& owner) { return Due(owner); }
    template <typename Owner> static void fire(Owner& owner) { Fire(owner); }
};

template <typename Owner, typename... Entries> class Scheduler {
public:
    // The earliest due time of all entries, or nothing when none is due.
    static std::optional<int64_t> next(const Owner& owner)
    {
        const Earliest e = earliest(owner);
        return e.index < 0 ? std::nullopt : std::optional<int64_t>(e.due);
    }

    // Fires every entry due at or before `until`, earliest first, with `now`
    // set to each one's due time as it fires. On a tie the entry listed first
    // fires first. Firing may change when any entry is next due.
    static void runUntil(Owner& owner, int64_t until, int64_t& now)
    {
        for (;;) {
            const Earliest e = earliest(owner);
            if (e.index < 0 || e.due > until)
                return;
            now = e.due;
            int i = 0;
            ((i++ == e.index ? Entries::fire(owner) : void()), ...);
        }
    }

private:
    struct Earliest {
        int index = -1;
        int64_t due = 0;
    };

    static Earliest earliest(const Owner& owner)
    {
        Earliest e;
        int i = 0;
        const auto consider = [&](std::optional<int64_t> due) {
            if (due && (e.index < 0 || *due < e.due))
                e = {i, *due};
            ++i;
        };
        (consider(Entries::due(owner)), ...);
        return e;
    }
};

} // namespace tw
