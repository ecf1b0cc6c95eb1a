/*
 * Links the browser's MIDI inputs to MidiInput, with one half in page JavaScript and the other in
 * exported C functions that it calls back. Starting stores the chosen id, asks for access unless
 * it already has it, and lists the inputs, which also sets their message handlers. A list travels
 * as one listing call, a device call per input and a closing listed call, with gListing holding it
 * meanwhile. Notes, releases and problems go to MidiInput, which is then told to deliver.
 */
#include "engine/backends/web/WebMidi.h"

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<mv::MidiDevice> gListing;  // the inputs being told, until the list is done

// clang-format off
EM_JS(void, mvWebMidiStart, (const char* chosen), {
    var m = Module.miravelMidi || (Module.miravelMidi = {});
    m.chosen = UTF8ToString(chosen);
    m.on = true;
    if (!navigator.requestMIDIAccess) {
        Module.ccall('mv_web_midi_problem', null, ['string'], ['this browser has no Web MIDI']);
        return;
    }
    var nameOf = function(input) {
        // Maker 'A' and name 'B' give 'A:B'; two inputs alike in both share one id, so choosing it
        // listens to both.
        return input.manufacturer ? input.manufacturer + ':' + input.name : input.name;
    };
    var list = function(access) {
        // stop() may have come while the browser was still asking; the access is kept, but nothing
        // is listed or listened to.
        if (!m.on) return;
        Module._mv_web_midi_listing();
        access.inputs.forEach(function(input) {
            var id = nameOf(input);
            Module.ccall('mv_web_midi_device', null, ['string', 'string'], [id, input.name || id]);
            // An empty choice takes every input; null clears a handler left by an earlier choice.
            input.onmidimessage = (m.chosen.length === 0 || m.chosen === id) ? function(e) {
                // Shorter messages, such as a two-byte program change, are dropped, so the three
                // reads below have their bytes.
                if (m.on && e.data && e.data.length >= 3) {
                    Module._mv_web_midi_message(e.data[0], e.data[1], e.data[2]);
                }
            } : null;
        });
        Module._mv_web_midi_listed();
    };
    m.list = list;
    if (m.access) { list(m.access); return; }
    navigator.requestMIDIAccess({sysex: false}).then(function(access) {
        // Kept so that a later start lists at once without asking the browser again.
        m.access = access;
        access.onstatechange = function(e) {
            // Keys held on a keyboard that went away cannot come up by themselves.
            if (e.port && e.port.type === 'input' && e.port.state === 'disconnected') {
                Module._mv_web_midi_release();
            }
            list(access);
        };
        list(access);
    }, function(err) {
        Module.ccall('mv_web_midi_problem', null, ['string'],
                     ['MIDI access was refused (' + (err && err.name ? err.name : 'no reason') + ')']);
    });
});
EM_JS(void, mvWebMidiStop, (), {
    var m = Module.miravelMidi;
    if (!m) return;
    m.on = false;
    if (m.access) m.access.inputs.forEach(function(input) { input.onmidimessage = null; });
});
// clang-format on

}  // namespace

namespace mv::web {

// Does not wait for the player's answer; a refusal arrives later through mv_web_midi_problem.
bool WebMidi::start(const std::string& deviceId) {
    mvWebMidiStart(deviceId.c_str());
    return true;
}

void WebMidi::stop() {
    mvWebMidiStop();
}

}  // namespace mv::web

// The page's side calls these (page thread = game thread, so the notes are delivered at once).
extern "C" EMSCRIPTEN_KEEPALIVE void mv_web_midi_message(int status, int data1, int data2) {
    const uint8_t bytes[3] = {static_cast<uint8_t>(status), static_cast<uint8_t>(data1),
                              static_cast<uint8_t>(data2)};
    if (mv::MidiInput::getInstance().postBytes(bytes, 3)) mv::MidiInput::getInstance().deliver();
}

extern "C" EMSCRIPTEN_KEEPALIVE void mv_web_midi_listing() {
    gListing.clear();
}

extern "C" EMSCRIPTEN_KEEPALIVE void mv_web_midi_device(const char* id, const char* name) {
    if (id && name) gListing.push_back({id, name});
}

extern "C" EMSCRIPTEN_KEEPALIVE void mv_web_midi_listed() {
    // Only a finished list is handed over, not one half told.
    mv::MidiInput::getInstance().setDevices(gListing);
    mv::MidiInput::getInstance().deliver();
}

extern "C" EMSCRIPTEN_KEEPALIVE void mv_web_midi_release() {
    mv::MidiInput::getInstance().releaseHeld();
    mv::MidiInput::getInstance().deliver();
}

extern "C" EMSCRIPTEN_KEEPALIVE void mv_web_midi_problem(const char* why) {
    mv::MidiInput::getInstance().setProblem(why ? why : "");
    mv::MidiInput::getInstance().deliver();
}
