/*
 * Turns the control side's commands into voices and sums those into blocks of interleaved stereo
 * float. A call such as start() checks its values, pushes a Command into one ring and keeps the
 * sample in held_; render() drains that ring through applyCommand() before it mixes. A voice that
 * runs out or has faded goes through finish(), which sends its id back through the second ring,
 * and reclaim() then drops the sample. The control side therefore has to call reclaim() regularly,
 * or held_ keeps growing. With a Remote set, commands go there instead and remoteEnded() does the
 * work of the second ring.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace mv {

// The device thread reads these on every block; a lock inside would be a lock in the callback.
static_assert(std::atomic<float>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free);

// A fixed-size single-producer, single-consumer queue. Neither side ever waits or allocates.
template <typename T>
class Mixer::Ring {
    // Slots are copied and overwritten with no cleanup, so an item may own nothing; a Command
    // therefore carries a plain Sample pointer.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    // The capacity must be a power of two for the mask to pick a slot: with 1024 slots, index 1025
    // lands in slot 1. The indices only count up, and head minus tail stays right even when they
    // wrap.
    explicit Ring(size_t capacityPowerOfTwo)
        : slots_(capacityPowerOfTwo), mask_(capacityPowerOfTwo - 1) {}

    // False when full, with the item not stored. The acquire pairs with the release in pop(), so a
    // slot is reused only after the consumer has copied it out; the release here publishes the
    // item before the new head.
    bool push(const T& item) {
        size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) >= slots_.size()) return false;
        slots_[head & mask_] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    bool pop(T& item) {
        size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        item = slots_[tail & mask_];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    std::vector<T> slots_;
    size_t mask_;
    // Each side writes one index; separate cache lines keep those writes from slowing the other
    // side.
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

// Start fills every field, while the other kinds use just the id, group or gain they need. The
// entry in held_ keeps the sample pointer valid.
struct Mixer::Command {
    enum Kind { Start, Stop, StopGroup, StopAll, SetGain } kind;
    SoundId id;
    const Sample* sample;
    float pitch;
    float pan;
    float gain;
    bool loop;
    int group;
};

// A slot is free (not active), sounding (active with fadeLeft 0) or releasing (fadeLeft above 0).
struct Mixer::Voice {
    bool active = false;
    SoundId id = kInvalidSoundId;
    const Sample* sample = nullptr;
    double position = 0.0;  // in frames of the sample
    float pitch = 1.0f;
    float left = 1.0f;  // pan weights
    float right = 1.0f;
    float gain = 1.0f;
    bool loop = false;
    int group = 0;
    uint64_t age = 0;
    int fadeLeft = 0;  // > 0: releasing, this many frames to silence
    // A packed sample is read a block at a time: the block unpacked last, and its number.
    int16_t block[PackedPcm::kBlockFrames];
    long blockIndex = -1;

    float packedAt(long frame) {
        const long index = frame / PackedPcm::kBlockFrames;
        if (index != blockIndex) {
            sample->packed.unpackBlock(index, block);
            blockIndex = index;
        }
        return block[frame - index * PackedPcm::kBlockFrames];
    }
};

namespace {
// NaN compares false with both bounds and would pass straight through std::clamp, so it has to be
// replaced first.
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
}  // namespace

Mixer::Mixer(int voiceCap)
    : voiceCap_(std::max(1, voiceCap)),
      commands_(std::make_unique<Ring<Command>>(1024)),
      ended_(std::make_unique<Ring<SoundId>>(4096)),
      voices_(static_cast<size_t>(voiceCap_ + kReleaseSlots)) {
    for (auto& g : groupGain_) g.store(1.0f);
    held_.reserve(voices_.size() + 1024);
}

bool Mixer::holds(SoundId id) const {
    for (const auto& h : held_)
        if (h.first == id) return true;
    return false;
}

// Defined here, where Ring, Command and Voice are complete types, as destroying the members
// requires.
Mixer::~Mixer() = default;

bool Mixer::start(SoundId id, std::shared_ptr<const Sample> sample, const PlayParams& params,
                  int group) {
    if (!sample || sample->frames() == 0) return false;
    Command c{Command::Start, id,          sample.get(), params.pitch,
              params.pan,     params.gain, params.loop,  std::clamp(group, 0, kGroups - 1)};
    c.pitch = std::clamp(finiteOr(c.pitch, 1.0f), 1.0f / 16, 16.0f);
    c.pan = std::clamp(finiteOr(c.pan, 0.0f), -1.0f, 1.0f);
    c.gain = std::max(0.0f, finiteOr(c.gain, 0.0f));
    if (remote_) {
        remote_->start(id, sample, PlayParams{c.pitch, c.pan, c.gain, c.loop}, c.group);
    } else if (!commands_->push(c)) {
        return false;
    }
    // The render thread may play or even end the voice before its entry exists: the parameter
    // holds the sample until then, and only the control side removes entries. A rejected start has
    // already returned and leaves none.
    for (auto& h : held_) {
        if (h.first == id) {  // an id is never started twice, but keep one entry if it were
            h.second = std::move(sample);
            return true;
        }
    }
    held_.emplace_back(id, std::move(sample));
    return true;
}

void Mixer::stop(SoundId id) {
    if (!holds(id)) return;
    if (remote_) {
        remote_->stop(id);
        return;
    }
    commands_->push(Command{Command::Stop, id, nullptr, 0, 0, 0, false, 0});
}

void Mixer::stopGroup(int group) {
    if (held_.empty()) return;  // nothing to stop; keeps the queue clear when nobody renders
    if (remote_) {
        remote_->stopGroup(std::clamp(group, 0, kGroups - 1));
        return;
    }
    commands_->push(Command{Command::StopGroup, kInvalidSoundId, nullptr, 0, 0, 0, false, group});
}

void Mixer::stopAll() {
    if (held_.empty()) return;
    if (remote_) {
        remote_->stopAll();
        return;
    }
    commands_->push(Command{Command::StopAll, kInvalidSoundId, nullptr, 0, 0, 0, false, 0});
}

void Mixer::setGain(SoundId id, float gain) {
    if (!holds(id)) return;
    gain = std::max(0.0f, finiteOr(gain, 0.0f));
    if (remote_) {
        remote_->setGain(id, gain);
        return;
    }
    commands_->push(Command{Command::SetGain, id, nullptr, 0, 0, gain, false, 0});
}

// The gain bypasses the queue, so it can take effect ahead of commands still waiting there. It is
// stored even with a remote set, for groupGain() and for a later setRemote() to hand on.
void Mixer::setGroupGain(int group, float gain) {
    if (group < 0 || group >= kGroups) return;
    groupGain_[group].store(std::clamp(finiteOr(gain, 0.0f), 0.0f, 1.0f));
    if (remote_) remote_->setGroupGain(group, groupGain_[group].load());
}

// Here the control side pops commands_ and pushes to ended_, which are otherwise render()'s roles;
// each ring allows one thread per end, so render() must not be running.
void Mixer::setRemote(Remote* remote) {
    if (remote == remote_) return;
    if (remote_) {
        held_.clear();  // the remote's voices went with it
    } else {
        // The voices render() knew are let go (nobody renders them any more).
        Command c;
        while (commands_->pop(c)) {
        }
        for (auto& v : voices_) {
            if (v.active) finish(v);
        }
        reclaim();
    }
    remote_ = remote;
    if (remote_) {
        for (int g = 0; g < kGroups; ++g) remote_->setGroupGain(g, groupGain_[g].load());
    }
}

void Mixer::remoteEnded(SoundId id) {
    letGo(id);
}

float Mixer::groupGain(int group) const {
    return group >= 0 && group < kGroups ? groupGain_[group].load() : 0.0f;
}

// Dropping the last reference frees the sample's memory, which is why it happens here and not in
// render().
int Mixer::reclaim() {
    int n = 0;
    SoundId id;
    while (ended_->pop(id)) {
        letGo(id);
        ++n;
    }
    return n;
}

// Order in held_ has no meaning, so the last entry fills the gap. An id with no entry is ignored.
void Mixer::letGo(SoundId id) {
    for (size_t i = 0; i < held_.size(); ++i) {
        if (held_[i].first != id) continue;
        held_[i] = std::move(held_.back());
        held_.pop_back();
        return;
    }
}

// A voice already fading is left alone; a second stop would otherwise jump it back to full level.
void Mixer::release(Voice& v) {
    if (v.active && v.fadeLeft == 0) v.fadeLeft = kReleaseFrames;
}

void Mixer::finish(Voice& v) {
    v.active = false;
    v.sample = nullptr;
    // The ring holds far more than can end between two reclaims; if it ever were full the only
    // cost is one sample kept until it is uncached.
    ended_->push(v.id);
}

void Mixer::applyCommand(const Command& c) {
    switch (c.kind) {
        case Command::Start: {
            // At the cap the oldest sounding voice is released (a few ms of fade, no click); it
            // fades in one of the spare slots. Only with every spare slot fading too is one cut.
            Voice* oldest = nullptr;
            Voice* slot = nullptr;
            Voice* nearlyDone = nullptr;
            int sounding = 0;
            for (auto& v : voices_) {
                if (!v.active) {
                    if (!slot) slot = &v;
                } else if (v.fadeLeft == 0) {
                    ++sounding;
                    if (!oldest || v.age < oldest->age) oldest = &v;
                } else if (!nearlyDone || v.fadeLeft < nearlyDone->fadeLeft) {
                    nearlyDone = &v;
                }
            }
            // With a cap of 32 and 32 voices sounding, one starts to fade and the new one makes 32
            // again, so the sounding count never passes the cap.
            if (sounding >= voiceCap_ && oldest) release(*oldest);
            if (!slot) {
                slot = nearlyDone ? nearlyDone : oldest;
                finish(*slot);
            }
            Voice& v = *slot;
            v.active = true;
            v.id = c.id;
            v.sample = c.sample;
            v.position = 0.0;
            // The slot may have played another sample, whose cached block would otherwise be taken
            // for this one's.
            v.blockIndex = -1;
            v.pitch = c.pitch;
            // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, and the centre
            // leaves both at 1.
            v.left = std::min(1.0f, 1.0f - c.pan);
            v.right = std::min(1.0f, 1.0f + c.pan);
            v.gain = c.gain;
            v.loop = c.loop;
            v.group = c.group;
            v.age = ++startCounter_;
            v.fadeLeft = 0;
            break;
        }
        case Command::Stop:
        case Command::SetGain:
            for (auto& v : voices_) {
                if (v.active && v.id == c.id) {
                    if (c.kind == Command::Stop) {
                        release(v);
                    } else {
                        v.gain = c.gain;
                    }
                }
            }
            break;
        case Command::StopGroup:
        case Command::StopAll:
            for (auto& v : voices_) {
                if (v.active && (c.kind == Command::StopAll || v.group == c.group)) release(v);
            }
            break;
    }
}

// Up to the knee the signal is unchanged. Above it tanh squeezes the excess into the remaining
// 0.25: an input of 1.0 gives 0.75 + 0.25 * tanh(1), about 0.94. The slope is 1 on both sides of
// the knee, so the curve has no corner.
float Mixer::softClip(float x) {
    const float a = std::fabs(x);
    if (a <= kSoftClipKnee) return x;
    const float room = 1.0f - kSoftClipKnee;
    return std::copysign(kSoftClipKnee + room * std::tanh((a - kSoftClipKnee) / room), x);
}

void Mixer::render(float* out, int frames) {
    // Commands take effect only at the start of a block, before any voice is mixed.
    Command c;
    while (commands_->pop(c)) applyCommand(c);

    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    constexpr float kScale = 1.0f / 32768.0f;
    int active = 0;
    for (auto& v : voices_) {
        if (!v.active) continue;
        const Sample& s = *v.sample;
        const int16_t* pcm = s.pcm.data();
        const long length = s.frames();
        // Read once per voice and block. A centred full-scale voice with both gains at 1 peaks
        // near 0.5, so two of them in step reach about 1.0 and meet the soft clip.
        const float g =
            v.gain * groupGain_[v.group].load(std::memory_order_relaxed) * kHeadroom * kScale;
        const float gl = g * v.left;
        const float gr = g * v.right;
        const bool stereo = s.channels == 2;
        const bool packed = s.isPacked();
        double pos = v.position;
        bool ended = false;
        for (int i = 0; i < frames; ++i) {
            // Linear interpolation: position 10.25 gives frame 10 plus a quarter of the step to
            // frame 11. After the last frame a loop blends into frame 0, and any other voice into
            // silence.
            long i0 = static_cast<long>(pos);
            long i1 = i0 + 1;
            float t = static_cast<float>(pos - static_cast<double>(i0));
            bool haveNext = i1 < length;
            if (!haveNext && v.loop) {
                i1 = 0;
                haveNext = true;
            }
            float l, r;
            if (stereo) {
                float l0 = pcm[i0 * 2], r0 = pcm[i0 * 2 + 1];
                float l1 = haveNext ? pcm[i1 * 2] : 0.0f, r1 = haveNext ? pcm[i1 * 2 + 1] : 0.0f;
                l = l0 + (l1 - l0) * t;
                r = r0 + (r1 - r0) * t;
            } else if (packed) {
                float s0 = v.packedAt(i0);
                float s1 = haveNext ? v.packedAt(i1) : 0.0f;
                l = r = s0 + (s1 - s0) * t;
            } else {
                float s0 = pcm[i0];
                float s1 = haveNext ? pcm[i1] : 0.0f;
                l = r = s0 + (s1 - s0) * t;
            }
            // Taken before the decrement, since fadeLeft at 0 also means not releasing. The fade
            // runs from 128/128 down to 1/128 and may span several blocks, as the count stays in
            // the voice.
            const bool releasing = v.fadeLeft > 0;
            const float fade = releasing ? static_cast<float>(v.fadeLeft--) / kReleaseFrames : 1.0f;
            out[i * 2] += l * gl * fade;
            out[i * 2 + 1] += r * gr * fade;
            pos += v.pitch;
            if (pos >= static_cast<double>(length)) {
                if (!v.loop) {
                    ended = true;
                    break;
                }
                // One step can pass a very short loop more than once: length 6, position 5 and
                // pitch 16 give 21, which wraps to 3. The fraction is kept, so the loop stays in
                // time.
                pos = std::fmod(pos, static_cast<double>(length));
            }
            if (releasing && v.fadeLeft == 0) {
                ended = true;  // released and faded out
                break;
            }
        }
        if (ended) {
            finish(v);
        } else {
            v.position = pos;
            ++active;
        }
    }
    // Clipping has to wait until every voice is added, as it acts on the sum.
    for (int i = 0; i < frames * 2; ++i) out[i] = softClip(out[i]);
    active_.store(active, std::memory_order_relaxed);
}

}  // namespace mv
