/*
 * Turns note files into compact look-up tables and keeps one table per song id. prepare() queues
 * sources, the worker in run() takes them one at a time, and readSongNotes builds each SongNotes,
 * which is then shared as const. get() reads on the caller's thread when the song is not held yet.
 * mutex_ guards the songs, the queue and both flags, and is released while a song is read, so
 * look-ups need not wait for the disk. Methods ending in Locked expect the caller to hold it.
 */
#include "songs/SongBook.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/platform/FileUtils.h"
#include "songs/OwnSongStore.h"

namespace songs {

namespace {

constexpr const char* kNoteKeys[] = {"Tone", "Chord_1", "Chord_2", "Chord_3", "Chord_4", "Chord_5"};
constexpr const char kNoteFolder[] = "sounds/Piano_mp3/";
constexpr const char kNoteSuffix[] = ".ogg";

}  // namespace

// Builds three tables: steps point into refs_, and refs_ into files_, where each path is kept
// once. Steps C4+E4 and then C4 give files_ {C4, E4} and refs_ {0, 1, 0}, the second step having
// first 2 and count 1. Repeated IDs are skipped but still counted in entries_.
SongNotes::SongNotes(std::string id, const mv::json::Value& notes) : id_(std::move(id)) {
    if (!notes.IsArray()) return;
    entries_ = static_cast<int>(notes.Size());
    std::unordered_set<int> seen;
    std::unordered_map<std::string, uint32_t> fileIndex;
    for (const mv::json::Value& s : notes.GetArray()) {
        // The first step of an ID is the one played, as the song file lists them.
        const int step = mv::json::getInt(s, "ID");
        if (!seen.insert(step).second) continue;
        Step made;
        made.id = step;
        made.first = static_cast<uint32_t>(refs_.size());
        for (const char* key : kNoteKeys) {
            const std::string note = mv::json::getString(s, key);
            if (note == "null" || note.empty()) continue;
            const std::string file = kNoteFolder + note + kNoteSuffix;
            // emplace inserts only a new path, with the index it is about to get in files_. For a
            // known path it returns the earlier index, so push_back must run only when at.second
            // is true.
            auto at = fileIndex.emplace(file, static_cast<uint32_t>(files_.size()));
            if (at.second) files_.push_back(file);
            refs_.push_back(at.first->second);
            // Comparing pointers is enough, as `key` is itself an element of kNoteKeys. A step
            // with chords but no tone keeps hasTone false, so its first chord is not taken for the
            // main note.
            if (made.count == 0 && key == kNoteKeys[0]) made.hasTone = true;
            ++made.count;
        }
        steps_.push_back(made);
    }
    // find() searches by halves and needs this order. Sorting leaves `first` valid, because refs_
    // itself does not move.
    std::stable_sort(steps_.begin(), steps_.end(),
                     [](const Step& a, const Step& b) { return a.id < b.id; });
    steps_.shrink_to_fit();
    refs_.shrink_to_fit();
    files_.shrink_to_fit();
}

size_t SongNotes::bytes() const {
    size_t n = sizeof *this + id_.capacity() + steps_.capacity() * sizeof(Step) +
               refs_.capacity() * sizeof(uint32_t) + files_.capacity() * sizeof(std::string);
    for (const std::string& f : files_) n += f.capacity();
    return n;
}

// lower_bound gives the first step whose ID is not below `step`, which may be a later one or the
// end, hence the check for an exact match.
const SongNotes::Step* SongNotes::find(int step) const {
    auto it = std::lower_bound(steps_.begin(), steps_.end(), step,
                               [](const Step& s, int id) { return s.id < id; });
    return it != steps_.end() && it->id == step ? &*it : nullptr;
}

// The result points into this song's own vectors, so the caller must keep the SongNotes alive
// while using it.
SongNotes::Files SongNotes::filesOf(int step) const {
    const Step* s = find(step);
    if (s == nullptr || s->count == 0) return Files();
    return Files{refs_.data() + s->first, files_.data(), s->count};
}

std::string SongNotes::toneOf(int step) const {
    const Step* s = find(step);
    if (s == nullptr || !s->hasTone) return std::string();
    const std::string& file = files_[refs_[s->first]];
    // sizeof counts the closing zero, hence the - 1. For "sounds/Piano_mp3/C4.ogg" that is 23
    // characters less 17 and 4, leaving "C4".
    const size_t folder = sizeof kNoteFolder - 1;
    const size_t suffix = sizeof kNoteSuffix - 1;
    return file.substr(folder, file.size() - folder - suffix);
}

bool readDataFile(const std::string& name, const std::string& path, mv::json::Document& doc) {
    std::string text;
    // Cleared first so that the early returns below do not leave a caller's old content in `doc`.
    doc.SetNull();
    if (path.empty()) {
        mv::log("data: %s is missing", name.c_str());
        return false;
    }
    if (!mv::readRegularFile(path, text, mv::FileUtils::kDefaultReadCap)) {
        mv::log("data: %s cannot be read", path.c_str());
        return false;
    }
    if (!mv::json::parse(doc, text)) {
        mv::log("data: %s is not JSON%s", path.c_str(), text.empty() ? " (it is empty)" : "");
        return false;
    }
    if (!doc.IsArray()) {
        mv::log("data: %s has the wrong shape (a list of entries is expected)", path.c_str());
    } else {
        // Entries that are not objects are only counted for the log; the document is still handed
        // over with them in it.
        int strays = 0;
        for (const mv::json::Value& entry : doc.GetArray()) strays += entry.IsObject() ? 0 : 1;
        if (strays > 0) {
            mv::log("data: %s has the wrong shape (%d of its entries are not objects)",
                    path.c_str(), strays);
        }
    }
    return true;
}

// Never returns null. A failed read passes a null value to SongNotes, which makes a song without
// steps; the book keeps that like any other, so the file is not tried again until the song is
// forgotten or dropped.
std::shared_ptr<const SongNotes> readSongNotes(const SongSource& source) {
    mv::json::Document notes;
    if (source.own) {
        if (!OwnSongStore(source.path).readNotes(source.id, notes) || !notes.IsArray()) {
            notes.SetNull();
        }
        return std::make_shared<const SongNotes>(source.id, notes);
    }
    if (!readDataFile(source.name, source.path, notes) || !notes.IsArray()) notes.SetNull();
    return std::make_shared<const SongNotes>(source.id, notes);
}

// The lock is let go before the join, since the worker needs it to finish. A song being read is
// completed first; those still queued are discarded.
SongBook::~SongBook() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<const SongNotes> SongBook::findLocked(std::string_view id) const {
    for (const std::shared_ptr<const SongNotes>& song : songs_) {
        if (song->id() == id) return song;
    }
    return nullptr;
}

// Keeps ids unique in songs_, which findLocked relies on when it returns the first match.
void SongBook::putLocked(std::shared_ptr<const SongNotes> song) {
    // Read twice (asked for while the worker had it): the first kept wins, the same notes.
    if (findLocked(song->id())) return;
    songs_.push_back(std::move(song));
}

std::shared_ptr<const SongNotes> SongBook::find(std::string_view id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return findLocked(id);
}

// The lock is not held during the read, so the worker may store the same song meanwhile. Looking
// it up again after putLocked gives every caller the copy the book kept, not necessarily the one
// read here.
std::shared_ptr<const SongNotes> SongBook::get(const SongSource& source) {
    if (std::shared_ptr<const SongNotes> song = find(source.id)) return song;
    std::shared_ptr<const SongNotes> song = readSongNotes(source);
    std::lock_guard<std::mutex> lock(mutex_);
    putLocked(song);
    return findLocked(source.id);
}

void SongBook::forget(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    songs_.erase(
        std::remove_if(songs_.begin(), songs_.end(),
                       [&](const std::shared_ptr<const SongNotes>& s) { return s->id() == id; }),
        songs_.end());
}

void SongBook::prepare(std::vector<SongSource> sources) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Dropping a song releases only the book's share; a caller still holding the pointer can go on
    // using it.
    songs_.erase(std::remove_if(songs_.begin(), songs_.end(),
                                [&](const std::shared_ptr<const SongNotes>& s) {
                                    return std::none_of(sources.begin(), sources.end(),
                                                        [&](const SongSource& source) {
                                                            return source.id == s->id();
                                                        });
                                }),
                 songs_.end());
    for (SongSource& source : sources) {
        if (findLocked(source.id)) continue;
        // Checked before the move below, which empties the source. A source given twice in one
        // call is also caught here, as its first copy is already queued.
        const bool queued = std::any_of(queue_.begin(), queue_.end(),
                                        [&](const SongSource& q) { return q.id == source.id; });
        if (!queued) queue_.push_back(std::move(source));
    }
#ifdef __EMSCRIPTEN__
    // The browser build runs no threads: every song is read here.
    std::vector<SongSource> now;
    // The queue is taken over whole and the lock released, because the loop locks mutex_ again for
    // each song and a std::mutex cannot be locked twice by one thread.
    now.swap(queue_);
    lock.unlock();
    for (const SongSource& source : now) {
        std::shared_ptr<const SongNotes> song = readSongNotes(source);
        std::lock_guard<std::mutex> again(mutex_);
        putLocked(std::move(song));
    }
#else
    if (queue_.empty()) return;
    // The thread starts with the first queued song and is reused by later calls. It is created
    // under the lock, so run() cannot look at the queue until the unlock below.
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { run(); });
    }
    lock.unlock();
    changed_.notify_all();
#endif
}

void SongBook::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The condition is tested before sleeping, so a song queued before the thread got here is
        // not missed.
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        SongSource source = std::move(queue_.front());
        queue_.erase(queue_.begin());
        // Set under the same lock that took the song off the queue; otherwise waitUntilReady could
        // see an empty queue and return while this song was still being read.
        reading_ = true;
        lock.unlock();
        std::shared_ptr<const SongNotes> song = readSongNotes(source);
        lock.lock();
        reading_ = false;
        putLocked(std::move(song));
        // Wakes waitUntilReady, which shares this condition variable with the worker and checks
        // its own condition on each wake.
        changed_.notify_all();
    }
}

// Also returns when the book is stopping, so ready is not certain then. With nothing queued or
// being read it returns at once.
void SongBook::waitUntilReady() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || (queue_.empty() && !reading_); });
}

// Counts the song tables, not the queue or the book itself.
size_t SongBook::bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const std::shared_ptr<const SongNotes>& song : songs_) n += song->bytes();
    return n;
}

}  // namespace songs
