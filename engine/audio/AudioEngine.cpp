/*
 * Forwards every call to the AudioSystem it was given, keeping no sound state of its own. Sounds
 * it starts carry the Audio player kind.
 */
#include "engine/audio/AudioEngine.h"

namespace mv {

AudioEngine& AudioEngine::getInstance() {
    // Never deleted, so the reference stays valid until the process ends.
    static AudioEngine* engine = new AudioEngine(AudioSystem::shared());
    return *engine;
}

AudioEngine::AudioEngine(AudioSystem& system) : system_(system) {}

SoundId AudioEngine::play2d(const std::string& path, bool loop, float volume) {
    return system_.play(AudioPlayerKind::Audio, path, PlayParams{1.0f, 0.0f, volume, loop});
}

void AudioEngine::preload(const std::string& path, std::function<void(bool ok)> callback) {
    system_.preload(path, std::move(callback));
}

void AudioEngine::stop(SoundId id) {
    system_.stop(id);
}

void AudioEngine::stopAll() {
    // Sounds started under the Effect kind keep playing.
    system_.stopAll(AudioPlayerKind::Audio);
}

void AudioEngine::setVolume(SoundId id, float volume) {
    system_.setGain(id, volume);
}

void AudioEngine::uncache(const std::string& path) {
    system_.uncache(path);
}

void AudioEngine::uncacheAll() {
    // The cache belongs to the whole system, so samples loaded for effects go too.
    system_.uncacheAll();
}

}  // namespace mv
