/*
 * Carries notes from backend threads to a listener on the game thread. post() normalises each note
 * and queues it under mutex_, and deliver() empties the queue and calls the listener after
 * unlocking. The backend, the listener and the listening state are not covered by that mutex, so
 * they belong to the game thread. The waker and the listener run without the lock held, which lets
 * them call back into this class.
 */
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
    // A new backend takes over the current choice of keyboard; if it cannot start, listening
    // counts as off.
    if (backend_ && listening_ && !backend_->start(chosen_)) listening_ = false;
}

void MidiInput::listen(bool on, const std::string& deviceId) {
    // A failed start leaves listening_ false, so asking again for the same keyboard tries once
    // more.
    if (on == listening_ && deviceId == chosen_) return;
    if (listening_ && backend_) backend_->stop();
    // Comes after stop(), so no late key down from the old keyboard can follow these key ups.
    releaseHeld();
    listening_ = on;
    chosen_ = deviceId;
    // Cleared before start(), so that a reason the backend sets while starting is kept.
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
    // A changed problem raises the same flag as a changed list, so deliver() announces both with
    // one notification.
    if (problem_ != problem) devicesChanged_ = true;
    problem_ = problem;
}

void MidiInput::post(const MidiNote& note) {
    if (note.note < 0 || note.note > 127) return;
    std::shared_ptr<const std::function<void()>> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        MidiNote n = note;
        if (n.on && n.velocity <= 0) n.on = false;
        if (!n.on) n.velocity = 0;
        if (n.velocity > 127) n.velocity = 127;
        if (queued_ < kRoom) {
            queue_[queued_++] = n;
            // held_ follows only what was queued: a key down dropped for lack of room is not
            // marked as held.
            held_[n.note] = n.on;
        } else if (!n.on) {
            upAside_[n.note] = true;
            held_[n.note] = false;
        }
        // Sharing ownership keeps the function alive during the call below, even if setWaker()
        // replaces it meanwhile.
        wake = waker_;
    }
    if (wake && *wake) (*wake)();
}

bool MidiInput::parse(const uint8_t* bytes, size_t size, MidiNote& out) {
    if (!bytes || size < 3) return false;
    // The low four bits hold the channel and are ignored: 0x93, 60, 100 reads as key 60 down at
    // velocity 100, on any channel.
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
    // Compares in order, so the same keyboards listed in another order count as a change.
    for (size_t i = 0; same && i < devices.size(); ++i) {
        same = devices[i].id == devices_[i].id && devices[i].name == devices_[i].name;
    }
    if (same) return;
    devices_ = std::move(devices);
    devicesChanged_ = true;
}

void MidiInput::releaseHeld() {
    // Keys are gathered first and posted after unlocking, since post() takes the same
    // non-recursive mutex.
    int held[128];
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int key = 0; key < 128; ++key) {
            if (held_[key]) held[count++] = key;
        }
    }
    for (int i = 0; i < count; ++i) post({false, held[i], 0});
}

void MidiInput::setWaker(std::function<void()> waker) {
    auto shared = waker ? std::make_shared<const std::function<void()>>(std::move(waker)) : nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    waker_ = std::move(shared);
}

std::vector<MidiDevice> MidiInput::devices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return devices_;
}

void MidiInput::deliver() {
    // Taken out at once, on the stack: a listener may post (a key let go) while they are
    // handed over, and those wait for the next delivery.
    std::array<MidiNote, kRoom + 128> notes;
    size_t count = 0;
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The local array has room for the worst case: 256 queued notes plus one key up for each
        // of 128 keys.
        for (; count < queued_; ++count) notes[count] = queue_[count];
        queued_ = 0;
        for (int key = 0; key < 128; ++key) {
            // Once the queue is full it stays full until this call, so key ups set aside are later
            // than everything queued and rightly go last.
            if (!upAside_[key]) continue;
            upAside_[key] = false;
            notes[count++] = MidiNote{false, key, 0};
        }
        changed = devicesChanged_;
        devicesChanged_ = false;
    }
    if (listener_) {
        for (size_t i = 0; i < count; ++i) listener_(notes[i]);
    }
    if (changed) NotificationCenter::getInstance()->postNotification(kDevicesChanged);
}

void MidiInput::reset() {
    // Stopped before the mutex is taken, so a backend thread still inside post() can finish.
    if (backend_ && listening_) backend_->stop();
    backend_.reset();
    listener_ = nullptr;
    listening_ = false;
    chosen_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    queued_ = 0;
    for (bool& up : upAside_) up = false;
    devices_.clear();
    devicesChanged_ = false;
    for (bool& h : held_) h = false;
    problem_.clear();
    waker_ = nullptr;
}

}  // namespace mv
