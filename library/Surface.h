#pragma once
// What a phone app's views call: its GL surface (from the GL thread), its fingers and back key
// (from the UI thread) and its sound output (from the audio thread).
//
// While the host has a surface, its GL thread runs the game's frames inside drawFrame(): the
// queued host calls, then as many 60 Hz game frames as are due (none on a faster display, where
// the frame is drawn again as it stands), drawn with the engine's GLES2 renderer into whatever
// surface is current. Without a surface (before the first, after surfaceDestroyed or pause) the
// game thread runs the frames headless, so the game never waits for a view.

#include <cstdint>

#include "engine/event/TouchInput.h"

namespace library {

// GL thread. A new surface with a new context: every GL object of an earlier one is gone, and
// the renderer starts afresh (the textures are decoded again from their files as they are drawn).
void surfaceCreated();
// GL thread. The surface's size in pixels; the game's 9:16 view is fitted inside it.
void surfaceChanged(int width, int height);
// GL thread. Runs the frames due and draws the current one.
void drawFrame();
// Any thread. The surface is going or gone; frames go back to the game thread until the next
// surfaceCreated.
void surfaceDestroyed();

// Any thread. Fingers in surface pixels (origin top-left, y down); they reach the game at the
// start of its next frame, in the order they came. Ids are the host's pointer ids (0 to 31).
void touches(mv::TouchPhase phase, const int* ids, const float* xs, const float* ys, int count);
// Any thread. The phone's back key: what Escape does on the desktop.
void backPressed();

// Before start: the rate and block size of the host's audio output. Later calls are ignored.
void configureAudio(int sampleRate, int framesPerBuffer);
// Called by start: the device the game plays its sounds on (a pulled one when configured).
void installAudioDevice();
// The host's audio thread: the next `frames` stereo frames of 16-bit sound, interleaved. Never
// blocks or allocates; silence while no game runs. Returns the frames written.
int renderAudio(int16_t* out, int frames);

}  // namespace library
