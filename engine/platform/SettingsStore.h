#pragma once
// A small key-value store of typed values (int, 64-bit int, double, bool, string) kept in one
// JSON object in the writable directory. Every write is flushed at once, atomically, so a crash
// keeps either the old or the new store, and the file it replaces stays as "settings.json.backup".
// A store file that cannot be read (unparsable, too large, unreadable, or no regular file) is
// moved aside (and logged) and the backup is read instead; without one a fresh store starts. The
// bytes of a damaged file are never overwritten.

#include "engine/base/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mv {

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.json";
    static constexpr const char* kBackupSuffix = ".backup";
    // A store is a few hundred bytes; a file far larger than this is no store of ours.
    static constexpr size_t kReadCap = 4u * 1024u * 1024u;

    static SettingsStore& getInstance();

    // Reads treat a missing key, or a value of another kind, as the default.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    int64_t getInt64ForKey(const std::string& key, int64_t defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool hasKey(const std::string& key);

    // Each write stores the value and flushes the whole store; false when the flush failed (the
    // value stays in memory and the next write tries again).
    bool setIntegerForKey(const std::string& key, int value);
    bool setInt64ForKey(const std::string& key, int64_t value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setBoolForKey(const std::string& key, bool value);
    bool setStringForKey(const std::string& key, const std::string& value);
    bool deleteKey(const std::string& key);

    // Whether the store of the current writable directory started afresh because its file could
    // not be read and no backup could either (its values are unknown).
    bool startedAfterDamage();

    // Forgets the store in memory (and frees it): the next access reads the file again, as a
    // new start does.
    void reload();

    // Every key and value, as one JSON object text.
    std::string allValuesJson();
    // Full path of the store's file in the current writable directory.
    std::string filePath() const;
    std::string backupPath() const;

private:
    SettingsStore() = default;
    // Loads the store of the current writable directory when it is not the one in memory.
    void ensureLoaded();
    template <typename Setter>
    bool store(const std::string& key, Setter&& setValue);
    bool flush();

    json::Document doc_;
    std::string loadedPath_;
    bool loaded_ = false;
    bool damaged_ = false;   // the file could not be read and was kept aside
    bool blocked_ = false;   // ... and could not be moved: nothing is written over it
    bool fileGood_ = false;  // the file on disk is known to be good: it may become the backup
};

}  // namespace mv
