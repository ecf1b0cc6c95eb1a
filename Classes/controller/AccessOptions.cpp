/*
 * Reads and writes each accessibility choice directly in the settings store, with no cached copy,
 * so a change is seen by the next call that asks. The scaling functions derive their numbers from
 * these choices on every call.
 */
#include "controller/AccessOptions.h"

#include "engine/platform/SettingsStore.h"

namespace access_options {

namespace {
// These strings are the names under which choices are saved; renaming one would leave a player's
// earlier choice unread.
constexpr const char* kCalmKey = "access_calm_motion";
constexpr const char* kCuesKey = "access_colour_cues";
constexpr const char* kLeftKey = "access_left_handed";
constexpr const char* kThumbKey = "access_one_thumb";
constexpr const char* kLargeKey = "access_large_text";
constexpr const char* kSafeKey = "access_colour_safe";
constexpr const char* kTicksKey = "access_cue_ticks";
// Held in memory alone, so it starts as false in every run until setCalmMotionDefault is called.
bool calmDefault = false;
}  // namespace

bool colourSafe() {
    return mv::SettingsStore::getInstance().getBoolForKey(kSafeKey, false);
}

void setColourSafe(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kSafeKey, on);
}

bool cueTicks() {
    return mv::SettingsStore::getInstance().getBoolForKey(kTicksKey, false);
}

void setCueTicks(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kTicksKey, on);
}

bool colourCues() {
    return mv::SettingsStore::getInstance().getBoolForKey(kCuesKey, false);
}

void setColourCues(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kCuesKey, on);
}

bool calmMotion() {
    return mv::SettingsStore::getInstance().getBoolForKey(kCalmKey, calmDefault);
}

void setCalmMotion(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kCalmKey, on);
}

int flashOpacity() {
    return calmMotion() ? kFlashCalmOpacity : kFlashFullOpacity;
}

// A factor for the full shake: with calm motion on, a shake of 40 units becomes 10.
float shakeScale() {
    return calmMotion() ? kCalmShakeScale : 1.f;
}

float candleShade() {
    return calmMotion() ? kCalmCandleShade : 1.f;
}

bool leftHanded() {
    return mv::SettingsStore::getInstance().getBoolForKey(kLeftKey, false);
}

void setLeftHanded(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kLeftKey, on);
}

bool oneThumb() {
    return mv::SettingsStore::getInstance().getBoolForKey(kThumbKey, false);
}

void setOneThumb(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kThumbKey, on);
}

bool largeText() {
    return mv::SettingsStore::getInstance().getBoolForKey(kLargeKey, false);
}

void setLargeText(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kLargeKey, on);
}

// A factor for the normal size: large text turns 40 into 50, otherwise 40 stays 40.
float textScale() {
    return largeText() ? kLargeTextScale : 1.f;
}

// Changes the fallback calmMotion passes to the store and writes nothing there, so a saved choice
// is left as it is.
void setCalmMotionDefault(bool on) {
    calmDefault = on;
}

}  // namespace access_options
