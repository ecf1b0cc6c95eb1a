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

bool anyKey() {
    return mv::SettingsStore::getInstance().getBoolForKey(kAnyKey, false);
}

void setAnyKey(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kAnyKey, on);
}

void apply() {
    mv::MidiInput::getInstance().listen(enabled(), device());
}

float volumeForVelocity(int velocity) {
    if (velocity < 1) velocity = 1;
    if (velocity > 127) velocity = 127;
    const float v = static_cast<float>(velocity) / 127.f;
    return 0.1f + 0.9f * v * v;
}

}  // namespace midi_options
