// The LCD's reading in words a screen reader can speak, in the player's
// language: the mode as a name, and what the glass shows as a sentence.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "device/reading.h"

namespace tw {

class ReadingWords {
    Q_DECLARE_TR_FUNCTIONS(ReadingWords)

public:
    // "STNG, rapid fire": the mode's label and what the mode is.
    static QString modeName(Label mode);
    // "STNG, best 14, 10 seconds".
    static QString sentence(const Reading& reading);

private:
    static QString seconds(int n);
    static QString watchTime(const ShownTime& t);
    static QString countdownTime(const ShownTime& t);
    static QString digits(const Reading& r, int count);
};

} // namespace tw
