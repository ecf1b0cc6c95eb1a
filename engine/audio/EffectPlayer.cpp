/*
 * Forwards effect calls to an AudioSystem, tagging plays, the stop of all sounds and the volume
 * with the Effect kind, so they concern this player's sounds; a single stop goes by id and cached
 * files by path, with no kind attached.
 */
#include "engine/audio/EffectPlayer.h"

namespace mv {

EffectPlayer& EffectPlayer::getInstance() {
    // Allocated once and never deleted, so no destructor runs on it at program exit.
    static EffectPlayer* player = new EffectPlayer(AudioSystem::shared());
    return *player;
}

EffectPlayer::EffectPlayer(AudioSystem& system) : system_(system) {}

SoundId EffectPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                 float gain) {
    return system_.play(AudioPlayerKind::Effect, path, PlayParams{pitch, pan, gain, loop});
}

void EffectPlayer::stopEffect(SoundId id) {
    system_.stop(id);
}

void EffectPlayer::stopAllEffects() {
    system_.stopAll(AudioPlayerKind::Effect);
}

void EffectPlayer::preloadEffect(const std::string& path) {
    system_.preload(path);
}

void EffectPlayer::unloadEffect(const std::string& path) {
    system_.uncache(path);
}

void EffectPlayer::setEffectsVolume(float volume) {
    system_.setPlayerVolume(AudioPlayerKind::Effect, volume);
}

float EffectPlayer::getEffectsVolume() const {
    return system_.playerVolume(AudioPlayerKind::Effect);
}

}  // namespace mv
