// The player's language: chosen from the locale, with the program's and
// Qt's catalogues; the LCD's reading in words; the menu's explanations.
#include "platform/translations.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include "test_app.h"

#include <cstdlib>
#include <map>
#include <string>

#include "platform/device_menu.h"
#include "platform/reading_words.h"

namespace tw {
namespace {

// Each row is a made-up environment, so the real process environment is never read. The rows fix
// the order: a non-empty LANGUAGE list decides first, then LC_ALL, LC_MESSAGES and LANG. For
// example, LANG=ja_JP.UTF-8 with LC_MESSAGES=en_GB.UTF-8 gives English because LC_MESSAGES
// outranks LANG, and "jam_JM" gives English because the language part must be exactly "ja".
TEST(Language, ChosenFromTheLocaleLikeGettext)
{
    using Env = std::map<std::string, std::string>;
    struct Row {
        Env env;
        Language expected;
    };
    const Language en = Language::English, ja = Language::Japanese;
    const Row rows[] = {
        {{}, en},
        {{{"LANG", "ja_JP.UTF-8"}}, ja},
        {{{"LANG", "C.UTF-8"}}, en},
        {{{"LANG", "de_DE.UTF-8"}}, en},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, en},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.eucJP"}}, ja},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}, en},
        {{{"LC_ALL", "ja_JP@nothing"}, {"LANG", "en_US.UTF-8"}}, ja},
        {{{"LANGUAGE", "ja"}, {"LC_ALL", "en_US.UTF-8"}}, ja},
        {{{"LANGUAGE", "en:ja"}, {"LANG", "ja_JP.UTF-8"}}, en},
        // A language the program does not speak is passed over in the list...
        {{{"LANGUAGE", "fr_FR:ja_JP"}}, ja},
        // ...and a list of none of them is English, not the next variable.
        {{{"LANGUAGE", "fr:de"}, {"LANG", "ja_JP.UTF-8"}}, en},
        // Set but empty is not set.
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, ja},
        {{{"LANG", "jam_JM"}}, en},
    };
    for (const Row& row : rows) {
        // The lambda acts as getenv for this row: a name the row lacks gives nullptr, and an empty
        // value comes back as an empty string, which the LANGUAGE="" row requires to count as
        // unset.
        const Language got = chooseLanguage([&row](const char* name) -> const char* {
            const auto it = row.env.find(name);
            return it == row.env.end() ? nullptr : it->second.c_str();
        });
        // Lists the row's variables in the map's sorted order, so a failing row can be told apart
        // in the output.
        std::string what;
        for (const auto& [k, v] : row.env)
            what += k + "=" + v + " ";
        EXPECT_EQ(got, row.expected) << what;
    }
}

// The program in the language of `language` (a LANGUAGE value), as it
// would start in it.
Language speak(const char* language)
{
    startApp();
    // The last argument 1 replaces any LANGUAGE value left from before, so installTranslations
    // sees only this one.
    setenv("LANGUAGE", language, 1);
    const Language chosen = installTranslations();
    // Removed at once so the variable cannot leak into later tests; the catalogues that were
    // installed stay in force.
    unsetenv("LANGUAGE");
    return chosen;
}

// Only the fields these sentences read are set; every other field keeps Reading's default.
Reading reading(Label mode, Phase phase, int count = 0, int seconds = 0)
{
    Reading r;
    r.mode = mode;
    r.phase = phase;
    r.count = count;
    r.seconds = seconds;
    return r;
}

// Judging by the rows, ShownTime holds hours, minutes, seconds and hundredths: {0, 1, 5, 3} is
// read as "1 minute 5.03 seconds". With about set, {21, 30, 0, 0} is read as "about 21:30".
Reading timed(Label mode, Phase phase, ShownTime t, bool about = false)
{
    Reading r = reading(mode, phase);
    r.time = t;
    r.about = about;
    return r;
}

// Each digit goes in at digitCount, which then advances, so a list must fit in r.digits. stopped
// counts the reels already at rest: {7, 0, 3, 9} with 2 stopped is read as "2 stopped: 7 0".
Reading withDigits(Reading r, std::initializer_list<int> digits, int stopped = 0)
{
    for (int d : digits)
        r.digits[r.digitCount++] = static_cast<int8_t>(d);
    r.stopped = stopped;
    return r;
}

struct Said {
    Reading reading;
    const char* english;
    const char* japanese;
};

TEST(Language, TheReadingInWordsInEitherLanguage)
{
    // reading() takes no newBest argument, so the flag is set afterwards. With it set, a Score
    // reads "new best 152" instead of "score".
    Reading newBest = reading(Label::STNG, Phase::Score, 152);
    newBest.newBest = true;
    const Said rows[] = {
        {reading(Label::STNG, Phase::Best, 14), "STNG, best 14", "STNG、ベスト 14"},
        {reading(Label::STNG, Phase::Ready, 14, 10), "STNG, best 14, 10 seconds", "STNG、ベスト 14、10 秒"},
        {reading(Label::STNG, Phase::Counting, 1, 10), "STNG, 1 hit, 10 seconds left", "STNG、1 打、残り 10 秒"},
        {reading(Label::STNG, Phase::Counting, 37, 1), "STNG, 37 hits, 1 second left", "STNG、37 打、残り 1 秒"},
        {reading(Label::STNG, Phase::Score, 98), "STNG, score 98", "STNG、スコア 98"},
        {newBest, "STNG, new best 152", "STNG、新記録 152"},
        {timed(Label::TIME, Phase::Clock, {9, 5, 7, 0}), "TIME, 9:05:07", "TIME、9 時 05 分 07 秒"},
        {timed(Label::TIME, Phase::Clock, {21, 30, 0, 0}, true), "TIME, about 21:30", "TIME、21 時 30 分ごろ"},
        {reading(Label::STOP, Phase::Reset), "STOP, at zero", "STOP、ゼロ"},
        {timed(Label::STOP, Phase::Running, {0, 0, 5, 32}), "STOP, running, 5.32 seconds", "STOP、計測中、5.32 秒"},
        {timed(Label::STOP, Phase::Stopped, {0, 1, 5, 3}), "STOP, stopped at 1 minute 5.03 seconds",
         "STOP、停止、1 分 5.03 秒"},
        {timed(Label::STOP, Phase::Split, {0, 12, 0, 40}), "STOP, split at 12 minutes 0.40 seconds, still running",
         "STOP、スプリット 12 分 0.40 秒、計測は続いています"},
        {timed(Label::CNTD, Phase::Preset, {0, 3, 0, 0}), "CNTD, 3 minutes", "CNTD、3 分"},
        {timed(Label::CNTD, Phase::Down, {0, 2, 0, 0}), "CNTD, 2 minutes left", "CNTD、残り 2 分"},
        {timed(Label::CNTD, Phase::Down, {0, 1, 1, 0}), "CNTD, 1 minute 1 second left", "CNTD、残り 1 分 1 秒"},
        {timed(Label::CNTD, Phase::Down, {0, 0, 59, 0}), "CNTD, 59 seconds left", "CNTD、残り 59 秒"},
        {reading(Label::CNTD, Phase::Up), "CNTD, time is up", "CNTD、時間になりました"},
        {withDigits(reading(Label::SLOT, Phase::Reels), {4, 4, 2}), "SLOT, 3 reels: 4 4 2", "SLOT、リール 3 本: 4 4 2"},
        {withDigits(reading(Label::SLOT, Phase::Spinning), {2, 6, 1}), "SLOT, spinning", "SLOT、回転中"},
        {withDigits(reading(Label::SLOT, Phase::Spinning), {7, 0, 3, 9}, 2), "SLOT, spinning, 2 stopped: 7 0",
         "SLOT、回転中、2 本停止: 7 0"},
        {withDigits(reading(Label::TYPE, Phase::Waiting), {3, 1, 4, 1}), "TYPE, type 3 1 4 1",
         "TYPE、打つ数字 3 1 4 1"},
        {withDigits(reading(Label::TYPE, Phase::Typing, 97), {0, 6}), "TYPE, 97 typed, next 0 6",
         "TYPE、97 個入力、次は 0 6"},
        {timed(Label::TYPE, Phase::Finished, {0, 1, 22, 95}), "TYPE, finished in 1 minute 22.95 seconds",
         "TYPE、完了、タイム 1 分 22.95 秒"},
    };
    // The language is switched while the program runs: English, then Japanese, then English again.
    // The last step checks that the Japanese catalogue was taken out, not merely hidden behind
    // another one.
    ASSERT_EQ(speak("en"), Language::English);
    for (const Said& row : rows)
        EXPECT_EQ(ReadingWords::sentence(row.reading).toStdString(), row.english);
    EXPECT_EQ(ReadingWords::modeName(Label::CNTD).toStdString(), "CNTD, countdown");

    ASSERT_EQ(speak("ja"), Language::Japanese);
    for (const Said& row : rows)
        EXPECT_EQ(ReadingWords::sentence(row.reading).toStdString(), row.japanese) << row.english;
    EXPECT_EQ(ReadingWords::modeName(Label::CNTD).toStdString(), "CNTD、カウントダウン");
    // Qt's own texts follow: the standard buttons of a message box.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "キャンセル");

    ASSERT_EQ(speak("en"), Language::English);
    EXPECT_EQ(ReadingWords::sentence(rows[0].reading).toStdString(), rows[0].english) << "Japanese stayed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancel");
}

// The popup menu as it first opens in a language.
struct OpenedMenu {
    // owner is declared first, so it is built before menu and destroyed after it. menu is given
    // owner and a lambda that captures this to read state when needed.
    QWidget owner;
    Menu state;
    DeviceMenu menu{owner, [this]() -> const Menu& { return state; }, [](MenuItem) {}, true, true};
    QMenu* popup()
    {
        // The popup is found as owner's child QMenu with the object name "PM". The result is null
        // when there is none, and callers assert on it.
        menu.popup({0, 0});
        return owner.findChild<QMenu*>(QStringLiteral("PM"));
    }
};

TEST(Language, OutsideJapaneseEveryMenuItemSaysWhatItDoes)
{
    // German is not among the program's languages, so a LANGUAGE of "de" falls back to English.
    ASSERT_EQ(speak("de"), Language::English);
    OpenedMenu english;
    QMenu* menu = english.popup();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->toolTipsVisible());
    int items = 0;
    // Each entry's action is found by an object name equal to e.name. Separators are skipped and
    // not counted toward the 20 items.
    for (const MenuEntry& e : menuTree()) {
        auto* action = menu->findChild<QAction*>(QString::fromUtf8(e.name));
        ASSERT_TRUE(action) << e.name;
        if (action->isSeparator())
            continue;
        ++items;
        // The caption stays; the tooltip explains it, and a screen reader
        // finds the same words in the item's description.
        EXPECT_EQ(action->text(), QString::fromUtf8(e.caption)) << e.name;
        EXPECT_FALSE(action->toolTip().isEmpty()) << e.name;
        EXPECT_NE(action->toolTip(), action->text()) << e.name;
        // The tooltip must be the menu's own explanation for the item and must differ from the
        // caption. The accessible Description must repeat it, so a screen reader gets the same
        // words.
        EXPECT_EQ(action->toolTip(), DeviceMenu::whatItDoes(e.item)) << e.name;
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(action);
        ASSERT_TRUE(item) << e.name;
        EXPECT_EQ(item->text(QAccessible::Name), action->text()) << e.name;
        EXPECT_EQ(item->text(QAccessible::Description), action->toolTip()) << e.name;
        EXPECT_EQ(item->role(), QAccessible::MenuItem) << e.name;
    }
    EXPECT_EQ(items, 20);
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("CLOCK_12_ABOUT"))->toolTip().toStdString(),
              "12-hour about clock: only the hour or the half hour");
    menu->close();

    // A LANGUAGE value of "ja_JP" still resolves to Japanese.
    ASSERT_EQ(speak("ja_JP"), Language::Japanese);
    OpenedMenu japanese;
    menu = japanese.popup();
    ASSERT_TRUE(menu);
    // The captions are the player's own language: no tooltips, nothing more
    // for a screen reader than the captions.
    EXPECT_FALSE(menu->toolTipsVisible());
    for (const MenuEntry& e : menuTree()) {
        auto* action = menu->findChild<QAction*>(QString::fromUtf8(e.name));
        ASSERT_TRUE(action) << e.name;
        if (action->isSeparator())
            continue;
        EXPECT_EQ(action->text(), QString::fromUtf8(e.caption)) << e.name;
        // Only entries that open a submenu have one whose tooltips can be checked.
        if (action->menu()) {
            EXPECT_FALSE(action->menu()->toolTipsVisible()) << e.name;
        }
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(action);
        // An item with no accessible interface passes. Any item that has one must offer no
        // description beyond its name.
        EXPECT_TRUE(!item || item->text(QAccessible::Description).isEmpty()) << e.name;
    }
    menu->close();
    // Switches back to English so later tests in the same process start from the English
    // catalogues.
    speak("en");
}

} // namespace
} // namespace tw
