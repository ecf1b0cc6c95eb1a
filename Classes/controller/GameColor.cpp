// The colours dark tiles take under the player's chosen theme.

#include "controller/GameController.h"

#include "controller/common_function.h"

#include <cstdio>

mv::Color4F GameController::getColor(int theme, int slot) {
    const mv::Color4F black(0.f, 0.f, 0.f, 1.f);
    // Theme 0 is plain black and needs no entry. Black also serves when the colour file did not
    // load or has no such theme.
    if (theme == 0 || !colorData.IsArray()) return black;
    for (const Value& entry : colorData.GetArray()) {
        // The type is checked first, so an entry without a numeric index is skipped and can't
        // match by a default value.
        if (!mv::json::getMember(entry, "index").IsNumber() ||
            mv::json::getInt(entry, "index") != theme) {
            continue;
        }
        char key[24];
        snprintf(key, sizeof key, "color_%d", slot);
        mv::Color3B c = common_function::instance()->CORE_HexToRGB(mv::json::getString(entry, key));
        // Scales each channel from 0..255 to 0..1, so 51 becomes 0.2; the colour is opaque.
        return mv::Color4F(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f);
    }
    return black;
}

int GameController::getAllColorSize() {
    // The extra one is theme 0, so valid themes run from 0 to this count minus 1.
    return (colorData.IsArray() ? static_cast<int>(colorData.Size()) : 0) + 1;
}

int GameController::selectedColor() {
    return mv::json::getInt(report, "block_theme");
}

void GameController::setSelectedColor(int theme) {
    common_function::instance()->replaceOrInsertMember(report, "block_theme", theme,
                                                       report.GetAllocator());
    // Saved at once, so the choice doesn't depend on a later save.
    saveReport();
}

bool GameController::isSelectedColor(int theme) {
    return theme == selectedColor();
}
