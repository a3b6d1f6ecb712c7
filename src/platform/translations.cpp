#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace tw {

namespace {

Language g_current = Language::English;
// The catalogues installed last, replaced when the language is chosen again.
std::vector<QTranslator*> g_installed;

// The language of a locale name or a LANGUAGE entry: "ja", "ja_JP",
// "ja_JP.UTF-8", "ja_JP@…". C and POSIX are the program's own English.
std::optional<Language> languageOf(std::string_view name)
{
    const size_t end = name.find_first_of("_.@");
    const std::string_view code = name.substr(0, end);
    if (code == "ja")
        return Language::Japanese;
    if (code == "en" || code == "C" || code == "POSIX")
        return Language::English;
    return std::nullopt;
}

void install(const QString& file, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(file, folder) && QCoreApplication::installTranslator(translator)) {
        g_installed.push_back(translator);
        return;
    }
    delete translator;
}

} // namespace

Language chooseLanguage(const std::function<const char*(const char*)>& env)
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env(name);
        if (!value || !*value)
            continue;
        // A priority list; a language the program does not speak is passed
        // over, and a list of none of them leaves English.
        std::string_view rest(value);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            if (const auto language = languageOf(rest.substr(0, colon)))
                return *language;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
        return Language::English;
    }
    return Language::English;
}

Language installTranslations()
{
    for (QTranslator* old : g_installed) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    g_installed.clear();
    g_current = chooseLanguage([](const char* name) { return std::getenv(name); });
    if (g_current == Language::Japanese) {
        install(QStringLiteral("tapwick_ja"), QStringLiteral(":/i18n"));
        install(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    } else {
        // Plural forms of the English texts.
        install(QStringLiteral("tapwick_en"), QStringLiteral(":/i18n"));
    }
    return g_current;
}

Language currentLanguage()
{
    return g_current;
}

} // namespace tw
