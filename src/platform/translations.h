// The language the program speaks: English, or Japanese, chosen from the
// locale the way gettext programs choose (LANGUAGE, then LC_ALL, LC_MESSAGES
// and LANG), with Qt's own catalogue in the same language so that standard
// buttons match. The device's own captions are Japanese in every language.
#pragma once

#include <functional>

namespace tw {

enum class Language { English, Japanese };

// `env` reads one environment variable, nullptr when it is not set. The
// first of the four that is set and not empty decides; LANGUAGE may list
// several languages, and the first one the program speaks wins. Anything
// else is English.
Language chooseLanguage(const std::function<const char*(const char*)>& env);

// Chooses from the environment and installs the program's and Qt's
// catalogues into the running application (which must exist), in place of
// those it installed before. Returns the language chosen.
Language installTranslations();

// The language installed last; English before any.
Language currentLanguage();

} // namespace tw
