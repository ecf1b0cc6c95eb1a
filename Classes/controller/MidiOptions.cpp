#include "controller/MidiOptions.h"

#include "engine/event/MidiInput.h"
#include "engine/platform/SettingsStore.h"

namespace midi_options {

bool enabled() {
    return mv::SettingsStore::getInstance().getBoolForKey(kOnKey, false);
}

void setEnabled(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kOnKey, on);
    apply();
}

std::string device() {
    return mv::SettingsStore::getInstance().getStringForKey(kDeviceKey, "");
}

void setDevice(const std::string& id) {
    mv::SettingsStore::getInstance().setStringForKey(kDeviceKey, id);
    apply();
}

namespace {
// The "any key" choice as last read or set: every key press asks for it, and reading the store
// puts its path together each time.
int gAnyKey = -1;  // -1: not read yet
}  // namespace

bool anyKey() {
    if (gAnyKey < 0) gAnyKey = mv::SettingsStore::getInstance().getBoolForKey(kAnyKey, false);
    return gAnyKey == 1;
}

void setAnyKey(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kAnyKey, on);
    gAnyKey = on ? 1 : 0;
}

void apply() {
    gAnyKey = mv::SettingsStore::getInstance().getBoolForKey(kAnyKey, false) ? 1 : 0;
    mv::MidiInput::getInstance().listen(enabled(), device());
}

float volumeForVelocity(int velocity) {
    if (velocity < 1) velocity = 1;
    if (velocity > 127) velocity = 127;
    const float v = static_cast<float>(velocity) / 127.f;
    return 0.1f + 0.9f * v * v;
}

}  // namespace midi_options
