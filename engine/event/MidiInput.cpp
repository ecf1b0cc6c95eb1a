#include "engine/event/MidiInput.h"

#include "engine/event/NotificationCenter.h"

namespace mv {

MidiInput& MidiInput::getInstance() {
    static MidiInput input;
    return input;
}

void MidiInput::setBackend(std::unique_ptr<MidiBackend> backend) {
    if (backend_ && listening_) backend_->stop();
    backend_ = std::move(backend);
    if (backend_ && listening_ && !backend_->start(chosen_)) listening_ = false;
}

void MidiInput::listen(bool on, const std::string& deviceId) {
    if (on == listening_ && deviceId == chosen_) return;
    if (listening_ && backend_) backend_->stop();
    releaseHeld();
    listening_ = on;
    chosen_ = deviceId;
    setProblem("");
    if (!on) {
        // A keyboard that is not listened to is not offered either.
        setDevices({});
        return;
    }
    if (!backend_) {
        setProblem("this program has no MIDI system");
        listening_ = false;
    } else if (!backend_->start(deviceId)) {
        listening_ = false;
    }
}

std::string MidiInput::problem() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return problem_;
}

void MidiInput::setProblem(const std::string& problem) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (problem_ != problem) devicesChanged_ = true;
    problem_ = problem;
}

void MidiInput::post(const MidiNote& note) {
    if (note.note < 0 || note.note > 127) return;
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        MidiNote n = note;
        if (n.on && n.velocity <= 0) n.on = false;
        if (!n.on) n.velocity = 0;
        if (n.velocity > 127) n.velocity = 127;
        held_[n.note] = n.on;
        queue_.push_back(n);
        wake = waker_;
    }
    if (wake) wake();
}

bool MidiInput::parse(const uint8_t* bytes, size_t size, MidiNote& out) {
    if (!bytes || size < 3) return false;
    const uint8_t status = bytes[0] & 0xF0;
    if ((status != 0x90 && status != 0x80) || (bytes[1] & 0x80) || (bytes[2] & 0x80)) return false;
    out.note = bytes[1];
    out.velocity = status == 0x90 ? bytes[2] : 0;
    out.on = out.velocity > 0;
    return true;
}

bool MidiInput::postBytes(const uint8_t* bytes, size_t size) {
    MidiNote note;
    if (!parse(bytes, size, note)) return false;
    post(note);
    return true;
}

void MidiInput::setDevices(std::vector<MidiDevice> devices) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool same = devices.size() == devices_.size();
    for (size_t i = 0; same && i < devices.size(); ++i) {
        same = devices[i].id == devices_[i].id && devices[i].name == devices_[i].name;
    }
    if (same) return;
    devices_ = std::move(devices);
    devicesChanged_ = true;
}

void MidiInput::releaseHeld() {
    std::vector<int> held;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int key = 0; key < 128; ++key) {
            if (held_[key]) held.push_back(key);
        }
    }
    for (int key : held) post({false, key, 0});
}

void MidiInput::setWaker(std::function<void()> waker) {
    std::lock_guard<std::mutex> lock(mutex_);
    waker_ = std::move(waker);
}

std::vector<MidiDevice> MidiInput::devices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return devices_;
}

void MidiInput::deliver() {
    std::vector<MidiNote> notes;
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        notes.swap(queue_);
        changed = devicesChanged_;
        devicesChanged_ = false;
    }
    if (listener_) {
        for (const MidiNote& note : notes) listener_(note);
    }
    if (changed) NotificationCenter::getInstance()->postNotification(kDevicesChanged);
}

void MidiInput::reset() {
    if (backend_ && listening_) backend_->stop();
    backend_.reset();
    listener_ = nullptr;
    listening_ = false;
    chosen_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    devices_.clear();
    devicesChanged_ = false;
    for (bool& h : held_) h = false;
    problem_.clear();
    waker_ = nullptr;
}

}  // namespace mv
