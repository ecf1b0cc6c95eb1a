#include "controller/AccessOptions.h"

#include "engine/platform/SettingsStore.h"

namespace access_options {

namespace {
constexpr const char* kCalmKey = "access_calm_motion";
constexpr const char* kCuesKey = "access_colour_cues";
}  // namespace

bool colourCues() {
    return mv::SettingsStore::getInstance().getBoolForKey(kCuesKey, false);
}

void setColourCues(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kCuesKey, on);
}

bool calmMotion() {
    return mv::SettingsStore::getInstance().getBoolForKey(kCalmKey, false);
}

void setCalmMotion(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kCalmKey, on);
}

int flashOpacity() {
    return calmMotion() ? kFlashCalmOpacity : kFlashFullOpacity;
}

float shakeScale() {
    return calmMotion() ? kCalmShakeScale : 1.f;
}

float candleShade() {
    return calmMotion() ? kCalmCandleShade : 1.f;
}

}  // namespace access_options
