#include "songs/SongSteps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace songs {
namespace {

struct Timed {
    int64_t tick = 0;
    double start = 0;
    double end = 0;
    int key = 0;
};

// One moment the melody moves: its note and the other notes that start with it.
struct Pick {
    int64_t tick = 0;
    double time = 0;
    int key = 0;
    std::vector<int> others;
};

const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

std::vector<int> chordsFor(int key, const std::vector<int>& others) {
    std::vector<int> chords;
    for (int other : others) {
        const int k = intoBank(other);
        if (k == key || std::find(chords.begin(), chords.end(), k) != chords.end()) continue;
        chords.push_back(k);
    }
    // The notes nearest the tune say most of its harmony; a far bass or a doubling goes first.
    std::sort(chords.begin(), chords.end(), [key](int a, int b) {
        const int da = std::abs(a - key), db = std::abs(b - key);
        return da != db ? da < db : a < b;
    });
    if (chords.size() > static_cast<size_t>(kMaxChords)) chords.resize(kMaxChords);
    std::sort(chords.begin(), chords.end());
    return chords;
}

}  // namespace

int intoBank(int key) {
    while (key < kLowestKey) key += 12;
    while (key > kHighestKey) key -= 12;
    return key;
}

std::string noteName(int key) {
    if (key < 0 || key > 127) return "";
    return std::string(kNames[key % 12]) + std::to_string(key / 12 - 1);
}

int keyOfName(const std::string& name) {
    for (int key = kLowestKey; key <= kHighestKey; ++key) {
        if (noteName(key) == name) return key;
    }
    return -1;
}

StepsError makeSteps(const midi::File& file, std::vector<Step>& out) {
    out.clear();
    if (file.notes.empty()) return StepsError::NoNotes;
    std::vector<Timed> notes;
    notes.reserve(file.notes.size());
    for (const midi::Note& n : file.notes) {
        if (n.channel == 9) continue;
        Timed t;
        t.tick = n.start;
        t.start = file.secondsAt(n.start);
        t.end = std::max(t.start, file.secondsAt(n.end));
        t.key = n.key;
        notes.push_back(t);
    }
    if (notes.empty()) return StepsError::OnlyDrums;
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Timed& a, const Timed& b) { return a.start < b.start; });

    std::vector<Pick> picks;
    std::vector<Timed> held;  // melody notes that may still sound above what starts next
    for (size_t i = 0; i < notes.size();) {
        const double time = notes[i].start;
        size_t j = i;
        size_t top = i;
        while (j < notes.size() && notes[j].start - time <= kTogetherSeconds) {
            if (notes[j].key > notes[top].key) top = j;
            ++j;
        }
        // A melody note held on above a lower voice that moves: that voice is no step. A note
        // only just begun (a grace note) or about to end (a legato overlap) holds nothing.
        bool under = false;
        for (const Timed& h : held) {
            const double left = h.end - time;
            if (h.key > notes[top].key && time - h.start >= kShortSeconds &&
                left > std::max(kTogetherSeconds, 0.25 * (h.end - h.start))) {
                under = true;
            }
        }
        held.erase(
            std::remove_if(held.begin(), held.end(),
                           [time](const Timed& h) { return h.end <= time + kTogetherSeconds; }),
            held.end());
        if (!under) {
            Pick pick;
            pick.tick = notes[i].tick;
            pick.time = time;
            pick.key = notes[top].key;
            for (size_t k = i; k < j; ++k) {
                if (k != top) pick.others.push_back(notes[k].key);
            }
            held.push_back(notes[top]);
            // Only the latest melody notes can still be held; a bound keeps a file of endless
            // notes from making this quadratic.
            if (held.size() > 8) held.erase(held.begin());
            picks.push_back(std::move(pick));
        }
        i = j;
    }

    // Shorter than a thirty-second note, or than kShortSeconds at a fast tempo.
    auto tooShort = [&file](const Pick& a, const Pick& b) {
        if (b.time - a.time < kShortSeconds) return true;
        return !file.smpte && (b.tick - a.tick) * 8 < file.ticksPerQuarter;
    };
    for (size_t i = 0; i < picks.size(); ++i) {
        // Too short to tap: its other notes sound with the next step, its own note is dropped.
        if (i + 1 < picks.size() && tooShort(picks[i], picks[i + 1])) {
            std::vector<int>& next = picks[i + 1].others;
            next.insert(next.end(), picks[i].others.begin(), picks[i].others.end());
            continue;
        }
        if (out.size() >= kMaxSteps) {
            out.clear();
            return StepsError::TooManySteps;
        }
        Step step;
        step.key = intoBank(picks[i].key);
        step.chords = chordsFor(step.key, picks[i].others);
        out.push_back(std::move(step));
    }
    return StepsError::None;
}

}  // namespace songs
