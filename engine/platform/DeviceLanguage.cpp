/*
 * Answers with the override if there is one, otherwise with the language read from the first
 * non-empty locale variable. A mutex guards the override, which may be set from another thread.
 */
#include "engine/platform/DeviceLanguage.h"

#include <cstdlib>
#include <mutex>

namespace mv {
namespace {

std::mutex gMutex;
std::string gOverride;

std::string languagePart(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') break;
        code += c;
    }
    // Letters end at the first other character, so de_DE gives de, while x_Y is too short and
    // gives nothing.
    if (code.size() < 2 || code.size() > 3) return std::string();
    return code.substr(0, 2);
}

}  // namespace

std::string deviceLanguage() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!gOverride.empty()) return gOverride;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value == nullptr || *value == '\0') continue;
        std::string locale = value;
        if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "en";
        std::string code = languagePart(locale);
        // An unusable value ends the search here; later variables are not tried.
        return code.empty() ? "en" : code;
    }
    return "en";
}

void setDeviceLanguageOverride(const std::string& code) {
    std::lock_guard<std::mutex> lock(gMutex);
    gOverride = code;
}

}  // namespace mv
