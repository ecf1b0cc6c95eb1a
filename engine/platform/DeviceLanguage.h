#pragma once
// The language the device is set to, as a two-letter lower-case code ("en", "zh", "ja").

#include <string>

namespace mv {

// On the desktop: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, cut to its
// language part ("zh_CN.UTF-8" gives "zh"). The C and POSIX locales, and no locale at all, give
// "en". An override, when set, wins.
std::string deviceLanguage();

// Fixes the answer of deviceLanguage() (tests, the driver); "" goes back to the environment.
void setDeviceLanguageOverride(const std::string& code);

}  // namespace mv
