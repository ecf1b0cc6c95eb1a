/*
 * Listens to keyboards through one sequencer handle and posts their notes to the MidiInput given
 * at construction. start() opens the handle, a port and a wake pipe, scans once and then leaves
 * the handle to a reader thread, which posts notes and scans again when clients or ports change.
 * No lock guards connected_: the caller's side touches it only before that thread starts or after
 * stop() has joined it.
 */
#include "engine/backends/alsa/AlsaMidi.h"

#include <alsa/asoundlib.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <vector>

#include "engine/base/Log.h"

namespace mv::alsa {

AlsaMidi::AlsaMidi(MidiInput& input) : input_(input) {}

AlsaMidi::~AlsaMidi() {
    stop();
}

// Usable from any step of start(): stop() skips what is still unset and releases whatever had been
// opened by then.
void AlsaMidi::fail(const std::string& why) {
    mv::log("MIDI: %s", why.c_str());
    input_.setProblem(why);
    stop();
}

bool AlsaMidi::start(const std::string& deviceId) {
    stop();
    chosen_ = deviceId;
    // run() relies on non-blocking mode: its inner loop reads until the queue is empty, and a
    // blocking read would wait there, deaf to the wake pipe.
    int err = snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (err < 0) {
        seq_ = nullptr;
        fail(std::string("no ALSA sequencer (") + snd_strerror(err) + ")");
        return false;
    }
    snd_seq_set_client_name(seq_, kClientName);
    port_ = snd_seq_create_simple_port(
        seq_, kPortName, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port_ < 0) {
        fail(std::string("no sequencer port (") + snd_strerror(port_) + ")");
        return false;
    }
    // Ports coming and going are announced here: the keyboards plugged in and out.
    err = snd_seq_connect_from(seq_, port_, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    if (err < 0) mv::log("MIDI: no announcements of keyboards plugged in (%s)", snd_strerror(err));
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_[0] = wake_[1] = -1;
        fail("no pipe to stop the reader with");
        return false;
    }
    // Comes after the announce subscription, so a port that appears during this scan leaves an
    // event for the reader to find.
    scan();
    reader_ = std::thread([this] { run(); });
    return true;
}

void AlsaMidi::stop() {
    if (reader_.joinable()) {
        const char stopByte = 1;
        if (write(wake_[1], &stopByte, 1) != 1) mv::log("MIDI: the reader could not be woken");
        reader_.join();
    }
    // The pipe and the handle go only after the join, since the reader polls both. Resetting each
    // to its unset value lets stop() run twice.
    for (int& fd : wake_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    if (seq_) snd_seq_close(seq_);
    seq_ = nullptr;
    port_ = -1;
    if (!connected_.empty()) input_.releaseHeld();
    connected_.clear();
}

void AlsaMidi::scan() {
    std::vector<MidiDevice> devices;
    std::set<std::pair<int, int>> present;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    const int self = snd_seq_client_id(seq_);
    const unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    // Starting from -1 makes the first query return the lowest client; the ports below are walked
    // the same way.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq_, client) >= 0) {
        const int c = snd_seq_client_info_get_client(client);
        if (c == SND_SEQ_CLIENT_SYSTEM || c == self) continue;
        const std::string clientName = snd_seq_client_info_get_name(client);
        snd_seq_port_info_set_client(port, c);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq_, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            if ((caps & readable) != readable || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
            const int p = snd_seq_port_info_get_port(port);
            const std::string portName = snd_seq_port_info_get_name(port);
            // Names, not numbers: a keyboard plugged in again gets other numbers.
            MidiDevice device{clientName + ":" + portName, portName};
            if (chosen_.empty() || chosen_ == device.id) {
                present.insert({c, p});
                if (!connected_.count({c, p})) {
                    const int err = snd_seq_connect_from(seq_, port_, c, p);
                    if (err < 0) {
                        mv::log("MIDI: %s cannot be listened to (%s)", device.id.c_str(),
                                snd_strerror(err));
                        // Kept out of connected_, the port is tried again on the next scan.
                        present.erase({c, p});
                    } else {
                        mv::log("MIDI: listening to %s", device.id.c_str());
                    }
                }
            }
            devices.push_back(std::move(device));
        }
    }
    // A keyboard that went away cannot lift the keys held on it.
    bool lost = false;
    // With (20,0) and (24,0) connected and only (24,0) present now, lost becomes true. A port that
    // is merely new does not set it.
    for (const auto& cp : connected_) lost = lost || !present.count(cp);
    connected_ = present;
    if (lost) input_.releaseHeld();
    input_.setDevices(std::move(devices));
}

// Slot 0 is the wake pipe and the sequencer's descriptors follow, so a count of 1 makes two
// entries.
void AlsaMidi::run() {
    const int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
    std::vector<pollfd> fds(static_cast<size_t>(count > 0 ? count : 0) + 1);
    fds[0] = {wake_[0], POLLIN, 0};
    if (count > 0) snd_seq_poll_descriptors(seq_, fds.data() + 1, count, POLLIN);
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            mv::log("MIDI: the reader stops (%s)", snd_strerror(-errno));
            return;
        }
        if (fds[0].revents) return;
        bool rescan = false;
        snd_seq_event_t* ev = nullptr;
        int left;
        // Ends on a negative code, which is -EAGAIN once the queue is empty; then poll() waits
        // again.
        while ((left = snd_seq_event_input(seq_, &ev)) >= 0 && ev) {
            switch (ev->type) {
                case SND_SEQ_EVENT_NOTEON:
                    // Velocity 0 is a release in MIDI: note 60 at velocity 0 posts {false, 60, 0},
                    // just as a note-off does.
                    input_.post(
                        {ev->data.note.velocity > 0, ev->data.note.note, ev->data.note.velocity});
                    break;
                case SND_SEQ_EVENT_NOTEOFF:
                    input_.post({false, ev->data.note.note, 0});
                    break;
                case SND_SEQ_EVENT_CLIENT_START:
                case SND_SEQ_EVENT_CLIENT_EXIT:
                case SND_SEQ_EVENT_CLIENT_CHANGE:
                case SND_SEQ_EVENT_PORT_START:
                case SND_SEQ_EVENT_PORT_EXIT:
                case SND_SEQ_EVENT_PORT_CHANGE:
                    // Only marked here, so a burst of announcements from one keyboard costs a
                    // single scan after the queue is drained.
                    rescan = true;
                    break;
                default:
                    break;
            }
            ev = nullptr;
        }
        // -ENOSPC: notes were lost while the game was busy; the next ones still come.
        if (left == -ENOSPC) mv::log("MIDI: some notes were lost (the input overflowed)");
        if (rescan) scan();
    }
}

}  // namespace mv::alsa
