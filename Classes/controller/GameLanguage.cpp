// Texts by key in the player's language. The walk over layout nodes lives in LanguageNodes.cpp.

#include "controller/GameController.h"

#include "controller/common_function.h"
#include "engine/base/Log.h"

void GameController::readLanguageData() {
    if (!loadDataFile("data/Language.json", languageData)) languageData.SetNull();
}

void GameController::changeLanguage(int index) {
    if (index == -1) {
        currentLanguage = getCurrentLanguage();
        return;
    }
    // Only a language of the table is ever kept.
    if (index < 0 || index >= languageCount) {
        mv::log("language %d does not exist; the language stays", index);
        return;
    }
    currentLanguage = index;
    common_function::instance()->replaceOrInsertMember(report, "game_language", index,
                                                       report.GetAllocator());
    saveReport();
}

int GameController::getCurrentLanguage() {
    // A damaged record may hold any number; the game then speaks the first language.
    const int index = mv::json::getInt(report, "game_language");
    return index >= 0 && index < languageCount ? index : 0;
}

std::string GameController::getTidForKey(const std::string& key) {
    if (!languageData.IsArray()) return key;
    for (const Value& text : languageData.GetArray()) {
        if (mv::json::getString(text, "key") != key) continue;
        if (currentLanguage >= 0 && currentLanguage < languageCount) {
            const Value& own = mv::json::getMember(text, languageCodes[currentLanguage]);
            if (own.IsString()) return mv::json::getString(own);
        }
        const Value& english = mv::json::getMember(text, "en");
        return english.IsString() ? mv::json::getString(english) : key;
    }
    return key;
}
