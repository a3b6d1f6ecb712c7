/*
 * Puts the LCD's reading into spoken sentences, one form per mode and phase, each through tr so it
 * can be translated, with Qt's %n choosing plural forms. sentence switches on the phase and builds
 * its time or digit parts through the private helpers. A Blank label or a phase outside the switch
 * gives an empty string.
 */
#include "platform/reading_words.h"

#include <QStringList>

namespace tw {

QString ReadingWords::modeName(Label mode)
{
    switch (mode) {
    case Label::STNG: return tr("STNG, rapid fire");
    case Label::TIME: return tr("TIME, clock");
    case Label::STOP: return tr("STOP, stopwatch");
    case Label::CNTD: return tr("CNTD, countdown");
    case Label::SLOT: return tr("SLOT, slot machine");
    case Label::TYPE: return tr("TYPE, digit-typing race");
    case Label::Blank: break;
    }
    return {};
}

QString ReadingWords::seconds(int n)
{
    // %n selects the plural form from n, so the translation can say "1 second" and "2 seconds".
    return tr("%n seconds", "", n);
}

// "1 minute 5.32 seconds", "5.32 seconds".
QString ReadingWords::watchTime(const ShownTime& t)
{
    // Hundredths are padded to two digits: 5 seconds and 7 hundredths read "5.07".
    const QString s = QStringLiteral("%1.%2").arg(t.seconds).arg(t.hundredths, 2, 10, QLatin1Char('0'));
    if (t.minutes == 0)
        return tr("%1 seconds", "a time with hundredths").arg(s);
    return tr("%n minutes %1 seconds", "a time with hundredths", t.minutes).arg(s);
}

// "1 minute 59 seconds", "2 minutes", "59 seconds".
QString ReadingWords::countdownTime(const ShownTime& t)
{
    // Under a minute only the seconds are spoken, with no "0 minutes".
    if (t.minutes == 0)
        return seconds(t.seconds);
    // A whole number of minutes drops the seconds: 2:00 reads "2 minutes".
    if (t.seconds == 0)
        return tr("%n minutes", "", t.minutes);
    return tr("%n minutes %1", "minutes, then seconds", t.minutes).arg(seconds(t.seconds));
}

// The first `count` digits of the reading, one by one: "3 1 4 1".
QString ReadingWords::digits(const Reading& r, int count)
{
    QStringList out;
    // Also bounded by digitCount, so a count above the digits shown never reads past them.
    for (int i = 0; i < count && i < r.digitCount; ++i)
        out << QString::number(r.digits[i]);
    return out.join(QLatin1Char(' '));
}

QString ReadingWords::sentence(const Reading& r)
{
    // Pads the clock's minutes and seconds, so 9:05:03 is read rather than 9:5:3.
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    switch (r.phase) {
    case Phase::Best: return tr("STNG, best %1").arg(r.count);
    case Phase::Ready: return tr("STNG, best %1, %2").arg(r.count).arg(seconds(r.seconds));
    case Phase::Counting: return tr("STNG, %n hits, %1 left", "", r.count).arg(seconds(r.seconds));
    case Phase::Score: return r.newBest ? tr("STNG, new best %1").arg(r.count) : tr("STNG, score %1").arg(r.count);
    case Phase::Clock:
        // An approximate time speaks only hours and minutes.
        if (r.about)
            return tr("TIME, about %1:%2").arg(r.time.hours).arg(two(r.time.minutes));
        return tr("TIME, %1:%2:%3").arg(r.time.hours).arg(two(r.time.minutes), two(r.time.seconds));
    case Phase::Reset: return tr("STOP, at zero");
    case Phase::Running: return tr("STOP, running, %1").arg(watchTime(r.time));
    case Phase::Stopped: return tr("STOP, stopped at %1").arg(watchTime(r.time));
    case Phase::Split: return tr("STOP, split at %1, still running").arg(watchTime(r.time));
    case Phase::Preset: return tr("CNTD, %n minutes", "", r.time.minutes);
    case Phase::Down: return tr("CNTD, %1 left").arg(countdownTime(r.time));
    case Phase::Up: return tr("CNTD, time is up");
    case Phase::Reels: return tr("SLOT, %n reels: %1", "", r.digitCount).arg(digits(r, r.digitCount));
    case Phase::Spinning:
        // With no reel stopped yet there are no digits to read.
        if (r.stopped == 0)
            return tr("SLOT, spinning");
        return tr("SLOT, spinning, %n stopped: %1", "reels", r.stopped).arg(digits(r, r.stopped));
    case Phase::Waiting: return tr("TYPE, type %1").arg(digits(r, r.digitCount));
    // All the digits are read, with %n giving how many have been typed so far.
    case Phase::Typing: return tr("TYPE, %n typed, next %1", "digits", r.count).arg(digits(r, r.digitCount));
    case Phase::Finished: return tr("TYPE, finished in %1").arg(watchTime(r.time));
    }
    return {};
}

} // namespace tw
