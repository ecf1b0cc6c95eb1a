/*
 * Holds typed settings as one JSON object in memory and mirrors that object to a file in the
 * writable directory. Public reads and writes pass through ensureLoaded first, which reads the
 * file, or its backup, when nothing is loaded yet or the path has changed. A write then alters
 * doc_ and flush rewrites the whole file. Flags set while loading steer flush: blocked_ stops it,
 * and fileGood_ decides whether the file being replaced may become the backup.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

namespace mv {

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore* instance = new SettingsStore();  // lives as long as the process
    return *instance;
}

// Built anew on each call, so a changed writable directory is noticed by ensureLoaded. The
// directory must end with its separator, because the file name is appended directly.
std::string SettingsStore::filePath() const {
    return FileUtils::getInstance().getWritablePath() + kFileName;
}

namespace {

// 1 = a store read into `doc`, 0 = no file (or an empty one), -1 = bytes that are no store (or no
// regular file at all).
int readStoreFile(const std::string& path, json::Document& doc) {
    struct stat st;
    // lstat does not follow symbolic links, so a link whose target is gone still counts as present
    // and goes on to the read.
    if (::lstat(path.c_str(), &st) != 0) return 0;
    std::string text;
    bool read = FileUtils::getInstance().getContents(path, text, SettingsStore::kReadCap);
    // An empty file has no bytes to keep: it is not moved aside, and the backup is still tried.
    if (read && text.empty()) return 0;
    // Valid JSON is not enough: a top-level array such as [1,2] gives -1, because the values are
    // looked up as members of an object.
    if (read && json::parse(doc, text) && doc.IsObject()) return 1;
    return -1;
}

}  // namespace

std::string SettingsStore::backupPath() const {
    return filePath() + kBackupSuffix;
}

void SettingsStore::ensureLoaded() {
    std::string path = filePath();
    if (loaded_ && path == loadedPath_) return;
    // Set before the reading starts, so a failed load is not repeated on every access; only reload
    // or another path leads to a new attempt.
    loaded_ = true;
    loadedPath_ = path;
    damaged_ = false;
    blocked_ = false;
    fileGood_ = false;
    // Drops the values of a previous directory and leaves an empty object, which the member
    // lookups need if neither file can be used.
    doc_.SetObject();
    std::string backup = path + kBackupSuffix;
    removeLeftoverTemporaries(path, backup);
    json::Document main, saved;
    int fromMain = readStoreFile(path, main);
    // The backup is looked at even when the store is good: damaged bytes in it are kept aside
    // before a save refreshes it.
    int fromBackup = readStoreFile(backup, saved);
    if (fromBackup == -1) {
        std::string aside = keepFileAside(backup);
        log("settings: %s cannot be read, kept as %s", backup.c_str(),
            aside.empty() ? "(could not move it)" : aside.c_str());
    }
    if (fromMain == 1) {
        doc_.Swap(main);
        fileGood_ = true;
        return;
    }
    if (fromMain == -1) {
        // Unparsable, too large, unreadable or no regular file at all: its bytes are kept,
        // never written over. Should it not move, the store runs in memory only.
        std::string aside = keepFileAside(path);
        blocked_ = aside.empty();
        log("settings: %s cannot be read, kept as %s", path.c_str(),
            aside.empty() ? "(could not move it; nothing will be saved over it)" : aside.c_str());
    }
    // fileGood_ stays false here, so the first save after a restore leaves the backup alone. The
    // second save may refresh it, since by then the main file is one that flush wrote.
    if (fromBackup == 1) {
        // Lost or damaged, the store comes back as it was one save ago.
        doc_.Swap(saved);
        log("settings: restored from %s", backup.c_str());
        return;
    }
    // Only an unreadable main file sets this; a missing one with an unreadable backup counts as an
    // ordinary first start.
    damaged_ = fromMain == -1;
    if (damaged_) log("settings: starting afresh");
}

// Values that a failed flush left only in memory are lost here. doc_ is no object until
// ensureLoaded runs again.
void SettingsStore::reload() {
    loaded_ = false;
    json::Document empty;
    doc_.Swap(empty);  // the old values and their memory go with `empty`
}

bool SettingsStore::startedAfterDamage() {
    ensureLoaded();
    return damaged_;
}

// Callers run ensureLoaded first. The target is loadedPath_, not a fresh filePath(), so the values
// go back to the directory they were loaded from.
bool SettingsStore::flush() {
    if (blocked_) {
        log("settings: not saved, %s could not be moved aside", loadedPath_.c_str());
        return false;
    }
    std::string text = json::toCompactString(doc_);
    std::string error, backupError;
    // Only a file known to be good may become the backup.
    std::string backup = fileGood_ ? loadedPath_ + kBackupSuffix : std::string();
    if (!writeFileAtomically(loadedPath_, text.data(), text.size(), backup, &error, &backupError)) {
        log("settings: saving %s failed (%s)", loadedPath_.c_str(), error.c_str());
        return false;
    }
    // The store itself is already written at this point, so a failed backup is logged and the save
    // still counts as done.
    if (!backupError.empty()) {
        log("settings: the backup could not be refreshed (%s)", backupError.c_str());
    }
    fileGood_ = true;
    return true;
}

template <typename Setter>
bool SettingsStore::store(const std::string& key, Setter&& setValue) {
    ensureLoaded();
    auto& alloc = doc_.GetAllocator();
    // AddMember does not check for an equal name, so without this search a second write of a key
    // would add a duplicate member.
    if (json::Value* existing = json::findMember(doc_, key.c_str())) {
        setValue(*existing, alloc);
    } else {
        json::Value v;
        setValue(v, alloc);
        doc_.AddMember(
            json::Value(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), alloc), v,
            alloc);
    }
    return flush();
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    const json::Value& v = json::getMember(doc_, key.c_str());
    // Doubles pass this test as well as integers; a stored true or the text "5" gives the default.
    return v.IsNumber() ? json::getInt(v) : defaultValue;
}

int64_t SettingsStore::getInt64ForKey(const std::string& key, int64_t defaultValue) {
    ensureLoaded();
    const json::Value& v = json::getMember(doc_, key.c_str());
    return v.IsNumber() ? json::getInt64(v) : defaultValue;
}

double SettingsStore::getDoubleForKey(const std::string& key, double defaultValue) {
    ensureLoaded();
    const json::Value& v = json::getMember(doc_, key.c_str());
    return v.IsNumber() ? v.GetDouble() : defaultValue;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    const json::Value& v = json::getMember(doc_, key.c_str());
    return v.IsBool() ? v.GetBool() : defaultValue;
}

std::string SettingsStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) {
    ensureLoaded();
    const json::Value& v = json::getMember(doc_, key.c_str());
    return v.IsString() ? json::getString(v) : defaultValue;
}

bool SettingsStore::hasKey(const std::string& key) {
    ensureLoaded();
    return json::hasMember(doc_, key.c_str());
}

bool SettingsStore::setIntegerForKey(const std::string& key, int value) {
    return store(key, [value](json::Value& v, json::Allocator&) { v.SetInt(value); });
}

bool SettingsStore::setInt64ForKey(const std::string& key, int64_t value) {
    return store(key, [value](json::Value& v, json::Allocator&) { v.SetInt64(value); });
}

bool SettingsStore::setDoubleForKey(const std::string& key, double value) {
    return store(key, [value](json::Value& v, json::Allocator&) { v.SetDouble(value); });
}

bool SettingsStore::setBoolForKey(const std::string& key, bool value) {
    return store(key, [value](json::Value& v, json::Allocator&) { v.SetBool(value); });
}

bool SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    // The explicit length keeps zero bytes inside the text, and the allocator makes the document
    // own a copy that outlives value.
    return store(key, [&value](json::Value& v, json::Allocator& a) {
        v.SetString(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), a);
    });
}

bool SettingsStore::deleteKey(const std::string& key) {
    ensureLoaded();
    // Nothing changes for an absent key, so no save is attempted and the result is true.
    if (!json::hasMember(doc_, key.c_str())) return true;
    doc_.RemoveMember(key.c_str());
    return flush();
}

std::string SettingsStore::allValuesJson() {
    ensureLoaded();
    return json::toCompactString(doc_);
}

}  // namespace mv
