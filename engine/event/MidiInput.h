#pragma once
// A MIDI keyboard as input: the notes its keys send (down and up, and how hard a key was
// struck) and the keyboards there are to choose from. The engine knows no MIDI system: a
// backend (the ALSA sequencer on the desktop, Web MIDI in a browser) finds the keyboards, watches
// for one plugged in or out, listens to the chosen one and posts its notes, from any thread. The
// game hears them on the game thread, in the order they were played: every frame, and at once
// where the front end wakes for them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mv {

struct MidiNote {
    bool on = true;    // a key went down (false: it came up)
    int note = 60;     // 0..127; 60 is middle C
    int velocity = 0;  // 1..127 for a key going down, how hard; 0 for a key coming up
};

struct MidiDevice {
    std::string id;    // stable across plugging out and in again: "client:port" by name
    std::string name;  // what the player sees
};

// What a platform's MIDI system does for the input.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    // Starts listening, or changes what is listened to: finds the keyboards (told with
    // MidiInput::setDevices), watches for keyboards plugged in and out, and posts the notes of
    // the keyboard `deviceId` ("" for every keyboard). False when there is no MIDI system to
    // listen to (the reason logged, and told by MidiInput::problem()).
    virtual bool start(const std::string& deviceId) = 0;
    // Stops listening; no note comes after it returns.
    virtual void stop() = 0;
};

class MidiInput {
public:
    static MidiInput& getInstance();

    // The platform's MIDI system; replaces (and stops) the one before. Null: none.
    void setBackend(std::unique_ptr<MidiBackend> backend);
    bool hasBackend() const { return backend_ != nullptr; }
    // Listening on (to the keyboard `deviceId`, "" every one) or off. Turning it off, or to
    // another keyboard, lets go of every key still held, so no tap stays pressed.
    void listen(bool on, const std::string& deviceId = "");
    bool isListening() const { return listening_; }
    const std::string& chosenDevice() const { return chosen_; }
    // Why listening could not start ("" when it did, or was never asked).
    std::string problem() const;

    // The notes that wait between two deliveries.
    static constexpr size_t kRoom = 256;

    // ---- from the backend, on any thread ----
    // Allocates nothing. Notes wait in a list of fixed room (far more than a keyboard sends
    // between two frames); when it is full a key down is dropped, and a key up is kept aside
    // and handed over after the list, so that no key stays held.
    void post(const MidiNote& note);
    // A key down with velocity 0 is a key up (keyboards send it so); anything other than a
    // note is no note (false).
    static bool parse(const uint8_t* bytes, size_t size, MidiNote& out);
    // Parses and posts; false for bytes that are no note.
    bool postBytes(const uint8_t* bytes, size_t size);
    // The keyboards there are now (after a start, a keyboard plugged in or out).
    void setDevices(std::vector<MidiDevice> devices);
    // Every key held goes up (a keyboard was unplugged with keys down).
    void releaseHeld();
    void setProblem(const std::string& problem);
    // Called on the posting thread after each post, so that a front end waiting for its next
    // event can wake and deliver at once.
    void setWaker(std::function<void()> waker);

    // ---- on the game thread ----
    using NoteListener = std::function<void(const MidiNote&)>;
    void setNoteListener(NoteListener listener) { listener_ = std::move(listener); }
    std::vector<MidiDevice> devices() const;
    // Hands the waiting notes to the listener, in order, and posts the notification
    // kDevicesChanged when the list of keyboards changed. The director calls it every frame.
    // Allocates nothing itself.
    void deliver();
    // The notification posted (on the game thread) when keyboards come or go.
    static constexpr const char* kDevicesChanged = "MIDI_DEVICES_CHANGED";

    // Back to nothing: no backend, no listener, nothing waiting (tests).
    void reset();

private:
    MidiInput() = default;

    std::unique_ptr<MidiBackend> backend_;
    NoteListener listener_;
    bool listening_ = false;
    std::string chosen_;

    mutable std::mutex mutex_;  // guards what follows: the backend posts from its own thread
    std::array<MidiNote, kRoom> queue_;  // the first queued_ wait, in the order posted
    size_t queued_ = 0;
    bool upAside_[128] = {};  // key ups that found the list full
    std::vector<MidiDevice> devices_;
    bool devicesChanged_ = false;
    bool held_[128] = {};
    std::string problem_;
    // Shared, so that a post takes it without copying the function (which may allocate).
    std::shared_ptr<const std::function<void()>> waker_;
};

}  // namespace mv
