// The player record: reading and saving "report_new.json", first-start set-up, the daily reset,
// the score bookkeeping after each game, and the settings-store values kept beside the record.
// The day of the last reset and the sign-ins live in the record itself, so that an operation
// that changes several values reaches the disk in one save.
//
// Saving never loses the record: it is replaced atomically, and the file it replaces is kept as
// "report_new.json.backup". Reading falls back to the backup when the main file is damaged, and
// bytes that neither holds in readable form are moved aside (never overwritten) before a fresh
// record starts.

#include "controller/GameController.h"

#include "controller/RecordShape.h"
#include "controller/common_function.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

common_function* fn() {
    return common_function::instance();
}

// Reads a record file: 1 = a record, 0 = no file (or an empty one), -1 = bytes that are no
// record.
int readRecordFile(const std::string& path, std::string& text, mv::json::Document& doc) {
    text.clear();
    doc.SetNull();
    if (::access(path.c_str(), F_OK) != 0) return 0;
    if (!mv::FileUtils::getInstance().getContents(path, text)) return -1;
    if (text.empty()) return 0;
    if (mv::json::parse(doc, text) && doc.IsObject()) return 1;
    doc.SetNull();
    return -1;
}

// A day of the last reset further ahead of the clock than this is a damaged mark, not a clock
// that was put forward and back again.
constexpr long long kResetAheadLimit = 366;

// A count plus what was just played, kept inside what the record's int holds (a damaged record
// may already stand at the end of the range).
int countUp(int count, int amount) {
    long long sum = static_cast<long long>(count) + amount;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int>(sum);
}

// Whether a record says, without any doubt, that it has been set up: exactly one "is_used"
// member, and that one the boolean true. Anything else (false, missing, "true", 1, null, the key
// twice) is a record to be kept aside, not trusted.
bool markedUsed(const mv::json::Value& doc) {
    if (!doc.IsObject()) return false;
    int seen = 0;
    bool used = false;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        if (std::strcmp(it->name.GetString(), "is_used") != 0) continue;
        ++seen;
        used = it->value.IsBool() && it->value.GetBool();
    }
    return seen == 1 && used;
}

}  // namespace

GameController::RecordChange::RecordChange(GameController* gc) : gc_(gc) {
    ++gc_->changeDepth;
}

GameController::RecordChange::~RecordChange() {
    if (--gc_->changeDepth > 0 || !gc_->changePending) return;
    gc_->changePending = false;
    gc_->writeRecord();
}

std::string GameController::getRecordPath() const {
    char path[4096];
    snprintf(path, sizeof path, "%s%s", mv::FileUtils::getInstance().getWritablePath().c_str(),
             kRecordFileName);
    return path;
}

long long GameController::dayIndexOf(long long epochSeconds) {
    // Integer division truncates toward zero; before the day epoch it must still floor so that
    // each day is 86400 seconds long.
    // A damaged record may hold a time at the very end of the range.
    long long d;
    if (__builtin_sub_overflow(epochSeconds, kDayEpoch, &d)) d = INT64_MIN;
    if (d >= 0) return d / 86400;
    return -((-(d + 1)) / 86400) - 1;
}

long long GameController::today() {
    return dayIndexOf(fn()->getClientTimestamp());
}

void GameController::readReport() {
    loadRecordFiles();
    int reshaped = normaliseRecord(report);
    if (reshaped > 0) {
        mv::log("record: %d values of the wrong type read as 0, false or empty", reshaped);
    }
}

void GameController::loadRecordFiles() {
    std::string path = getRecordPath();
    std::string backup = path + kRecordBackupSuffix;
    mv::log("游戏记录:%s", path.c_str());
    mv::removeLeftoverTemporaries(path, backup);
    std::string text;
    Document doc;
    int main = readRecordFile(path, text, doc);
    // The record can be megabytes: the log says how much was read, not what.
    mv::log("游戏记录数据:%zu bytes", text.size());
    // The backup is looked at even when the main file is good: damaged bytes in it are kept
    // aside before any save refreshes it.
    std::string backupText;
    Document backupDoc;
    int fromBackup = readRecordFile(backup, backupText, backupDoc);
    auto keepAside = [](const std::string& file, const char* why) {
        std::string aside = mv::keepFileAside(file);
        mv::log("record: %s %s, kept as %s", file.c_str(), why,
                aside.empty() ? "(could not move it)" : aside.c_str());
    };
    if (fromBackup == -1) keepAside(backup, "cannot be read");
    if (main == -1) keepAside(path, "cannot be read");
    recordFileGood = false;
    if (main == 1 && markedUsed(doc)) {
        recordFileGood = true;
        report.Swap(doc);
        return;
    }
    if (main == 1) {
        // It parses but is not surely marked as set up (an older or damaged record): its bytes
        // go where nothing overwrites them. A good backup takes its place; without one the
        // first-start set-up fills it again and the start-up saves leave the backup as it is.
        keepAside(path, "is not marked as used");
        if (fromBackup == 1 && markedUsed(backupDoc)) {
            mv::log("record: restored from %s", backup.c_str());
            report.Swap(backupDoc);
            holdBackup = true;
            return;
        }
        holdBackup = true;
        report.Swap(doc);
        return;
    }
    if (fromBackup == 1) {
        mv::log("record: restored from %s", backup.c_str());
        // The start-up saves leave the one good copy as it is.
        holdBackup = true;
        if (!markedUsed(backupDoc)) {
            keepAside(backup, "is not marked as used");
        }
        report.Swap(backupDoc);
        return;
    }
    report.SetObject();
}

bool GameController::saveReport() {
    if (changeDepth > 0) {
        changePending = true;
        return true;
    }
    return writeRecord();
}

bool GameController::writeRecord() {
    if (!report.IsObject()) report.SetObject();
    std::string text = mv::json::toCompactString(report);
    // One short line a save, whatever the size of the record.
    mv::log("游戏记录储存:%zu bytes, %d tokens", text.size(), getToken());
    std::string path = getRecordPath();
    std::string error, backupError;
    // Only a file known to be good may become the backup.
    std::string backup = recordFileGood && !holdBackup ? path + kRecordBackupSuffix : std::string();
    if (!mv::writeFileAtomically(path, text.data(), text.size(), backup, &error, &backupError)) {
        mv::log("record: saving %s failed (%s), the previous file stays", path.c_str(),
                error.c_str());
        if (!saveFailing) {
            saveFailing = true;
            postNotification(kSaveStateNotification);
        }
        return false;
    }
    if (saveFailing) {
        saveFailing = false;
        mv::log("record: saved again, progress is kept");
        postNotification(kSaveStateNotification);
    }
    if (!backupError.empty()) {
        mv::log(
            "record: the backup could not be refreshed (%s); the record is saved, the next "
            "save tries again",
            backupError.c_str());
    }
    recordFileGood = true;
    placeUnsaved = false;
    return true;
}

GameController::Value& GameController::recordObject(const char* key) {
    if (!report.IsObject()) report.SetObject();
    Value* member = mv::json::findMember(report, key);
    if (member == nullptr) {
        Value empty(rapidjson::kObjectType);
        fn()->replaceOrInsertMember(report, key, empty, report.GetAllocator());
        member = mv::json::findMember(report, key);
    } else if (!member->IsObject()) {
        member->SetObject();
    }
    return *member;
}

void GameController::initUser() {
    if (!report.IsObject()) report.SetObject();
    if (markedUsed(report)) return;
    recordStartedAfresh = true;
    // A mark given twice is taken out whole before the one true mark goes in.
    while (report.RemoveMember("is_used")) {
    }
    auto& alloc = report.GetAllocator();
    Value musics(rapidjson::kObjectType);
    if (musicData.IsArray()) {
        for (const Value& song : musicData.GetArray()) {
            std::string id = mv::json::getString(song, "id");
            if (id.empty()) continue;
            bool free = mv::json::getInt(song, "price") == 0;
            Value state(rapidjson::kObjectType);
            fn()->replaceOrInsertMember(state, "selected", free, alloc);
            fn()->replaceOrInsertMember(state, "owned", free, alloc);
            fn()->replaceOrInsertMember(musics, id.c_str(), state, alloc);
        }
    }
    fn()->replaceOrInsertMember(report, "game_musics", musics, alloc);
    for (const char* key : {"game_scores", "game_task", "free_reward"}) {
        Value empty(rapidjson::kObjectType);
        fn()->replaceOrInsertMember(report, key, empty, alloc);
    }
    setPlayMode(true);
    setPlayIndex(1);
    setSoundType(SOUND_TYPE_PIANO);
    fn()->replaceOrInsertMember(report, "game_token", 100, alloc);
    fn()->replaceOrInsertMember(report, "block_theme", 0, alloc);
    fn()->replaceOrInsertMember(report, "has_comment", false, alloc);
    std::string code = fn()->language();
    // The game's own code for Japanese is "jp"; devices report the standard "ja".
    if (code == "ja") code = "jp";
    for (int i = 0; i < languageCount; ++i) {
        if (code == languageCodes[i]) {
            changeLanguage(i);
            break;
        }
    }
    fn()->replaceOrInsertMember(report, "first_login_time", fn()->getClientTimestamp(), alloc);
    fn()->replaceOrInsertMember(report, "is_used", true, alloc);
    saveReport();
}

void GameController::takeMarksFromSettings() {
    if (!report.IsObject()) report.SetObject();
    mv::SettingsStore& store = mv::SettingsStore::getInstance();
    auto& alloc = report.GetAllocator();
    bool changed = false;
    // A record set up afresh in this start needs the day's tasks and gift timer even when the
    // settings say the day was already turned over (for the record that was lost).
    if (!mv::json::hasMember(report, "reset_report") && !recordStartedAfresh) {
        long long day = LLONG_MIN;
        if (store.hasKey("reset_report")) day = store.getInt64ForKey("reset_report");
        // The gift timer is only set on a day already turned over: should the settings be lost
        // or damaged, it still tells that its day was, and a second reset would throw away the
        // rewards waiting.
        const Value& gift = mv::json::getMember(report, "free_reward");
        const long long giftDay = dayIndexOf(mv::json::getInt64(gift, "reward_time"));
        if (mv::json::hasMember(gift, "reward_time") && giftDay <= today()) {
            day = std::max(day, giftDay);
        }
        if (day != LLONG_MIN) {
            fn()->replaceOrInsertMember(report, "reset_report", day, alloc);
            mv::log("record: the last daily reset was on day %lld", day);
            changed = true;
        }
    }
    if (!mv::json::hasMember(report, "sign_days")) {
        Value days(rapidjson::kObjectType);
        Document all;
        if (mv::json::parse(all, store.allValuesJson()) && all.IsObject()) {
            for (auto it = all.MemberBegin(); it != all.MemberEnd(); ++it) {
                long long day = 0;
                int used = 0;
                const char* name = it->name.GetString();
                if (std::sscanf(name, "sign_%lld%n", &day, &used) != 1 || name[used] != '\0' ||
                    !it->value.IsInt()) {
                    continue;
                }
                char key[24];
                snprintf(key, sizeof key, "%lld", day);
                fn()->replaceOrInsertMember(days, key, it->value.GetInt(), alloc);
            }
        }
        fn()->replaceOrInsertMember(report, "sign_days", days, alloc);
        changed = true;
    }
    if (!mv::json::hasMember(report, "can_post") && store.hasKey("can_post")) {
        fn()->replaceOrInsertMember(report, "can_post", store.getBoolForKey("can_post"), alloc);
        changed = true;
    }
    if (changed) saveReport();
}

long long GameController::gameDay() {
    long long day = today();
    const long long last = getUserDailyReport();
    if (mv::json::hasMember(report, "reset_report") && last <= day + kResetAheadLimit) {
        day = std::max(day, last);
    }
    return day;
}

void GameController::resetReport() {
    RecordChange change(this);
    takeMarksFromSettings();
    long long day = today();
    if (!recordStartedAfresh && mv::json::hasMember(report, "reset_report")) {
        long long last = getUserDailyReport();
        if (day == last) return;
        if (last > day + kResetAheadLimit) {
            // Further ahead than any clock put forward by hand: a damaged mark, which must not
            // keep the days from turning for years.
            mv::log(
                "record: the last daily reset (day %lld) lies far ahead of the clock (day "
                "%lld); reset again",
                last, day);
        } else if (day < last) {
            // The clock stands before the day of the last reset (put back by hand): days move
            // forward only, so nothing is reset and nothing paid again.
            mv::log(
                "record: the clock is on day %lld, before the last daily reset (day %lld); "
                "nothing is reset",
                day, last);
            return;
        }
    }
    auto& alloc = report.GetAllocator();
    Value& scores = recordObject("game_scores");
    if (gameModeData.IsArray()) {
        for (const Value& entry : gameModeData.GetArray()) {
            std::string id = mv::json::getString(entry, "id");
            if (id.empty()) continue;
            Value* existing = mv::json::findMember(scores, id.c_str());
            if (existing != nullptr && existing->IsObject()) {
                fn()->replaceOrInsertMember(*existing, "daily_report", 0, alloc);
                continue;
            }
            Value fresh(rapidjson::kObjectType);
            fn()->replaceOrInsertMember(fresh, "daily_report", 0, alloc);
            fn()->replaceOrInsertMember(fresh, "report", 0, alloc);
            fn()->replaceOrInsertMember(fresh, "count", 0, alloc);
            fn()->replaceOrInsertMember(fresh, "tap_count", 0, alloc);
            fn()->replaceOrInsertMember(scores, id.c_str(), fresh, alloc);
        }
    }
    Value& gift = recordObject("free_reward");
    fn()->replaceOrInsertMember(gift, "reward_index", 0, alloc);
    fn()->replaceOrInsertMember(gift, "reward_time", fn()->getClientTimestamp(), alloc);
    Value& tasks = recordObject("game_task");
    for (int n = 1; n <= 5; ++n) {
        char name[16];
        snprintf(name, sizeof name, "task_%d", n);
        Value task(rapidjson::kObjectType);
        fn()->replaceOrInsertMember(task, "progress", 0, alloc);
        fn()->replaceOrInsertMember(task, "state", 0, alloc);
        fn()->replaceOrInsertMember(task, "id", n, alloc);
        fn()->replaceOrInsertMember(tasks, name, task, alloc);
    }
    setIsUserDailyReport(day);
    saveReport();
}

void GameController::addReport(const std::string& id, float score) {
    RecordChange change(this);
    auto& alloc = report.GetAllocator();
    Value& scores = recordObject("game_scores");
    Value* entry = mv::json::findMember(scores, id.c_str());
    if (entry != nullptr && entry->IsObject()) {
        float best = static_cast<float>(mv::json::getDouble(*entry, "report"));
        float daily = static_cast<float>(mv::json::getDouble(*entry, "daily_report"));
        if (fn()->isOverScore(score, best, gameType)) {
            fn()->replaceOrInsertMember(*entry, "report", score, alloc);
            checkTask(4, 1);
        }
        // checkTask may have saved and grown the record; the entry itself has not moved.
        entry = mv::json::findMember(recordObject("game_scores"), id.c_str());
        if (fn()->isOverScore(score, daily, gameType)) {
            fn()->replaceOrInsertMember(*entry, "daily_report", score, alloc);
            checkTask(4, 1);
            entry = mv::json::findMember(recordObject("game_scores"), id.c_str());
        }
        fn()->replaceOrInsertMember(*entry, "count", countUp(mv::json::getInt(*entry, "count"), 1),
                                    alloc);
        fn()->replaceOrInsertMember(*entry, "tap_count",
                                    countUp(mv::json::getInt(*entry, "tap_count"), lastTapCount),
                                    alloc);
    } else {
        Value fresh(rapidjson::kObjectType);
        fn()->replaceOrInsertMember(fresh, "daily_report", score, alloc);
        fn()->replaceOrInsertMember(fresh, "report", score, alloc);
        fn()->replaceOrInsertMember(fresh, "count", 1, alloc);
        fn()->replaceOrInsertMember(fresh, "tap_count", lastTapCount, alloc);
        fn()->replaceOrInsertMember(scores, id.c_str(), fresh, alloc);
        checkTask(4, 1);
    }
    saveReport();
}

double GameController::getReport(const std::string& id) {
    return mv::json::getDouble(
        mv::json::getMember(mv::json::getMember(report, "game_scores"), id.c_str()), "report");
}

double GameController::getDailyReport(const std::string& id) {
    return mv::json::getDouble(
        mv::json::getMember(mv::json::getMember(report, "game_scores"), id.c_str()),
        "daily_report");
}

void GameController::getReport(const std::string& id, std::string& modeName, std::string& valueName,
                               std::string& best, std::string& count, std::string& taps) {
    const Value& entry =
        mv::json::getMember(mv::json::getMember(report, "game_scores"), id.c_str());
    if (!entry.IsObject()) return;
    // The daily reset gives every game an entry; a game is on the card once it has been played.
    const int played = mv::json::getInt(entry, "count");
    if (played <= 0) return;
    Document game;
    getGameData(id, game);
    std::string mode = mv::json::getString(game, "mode");
    modeName = getTidForKey(mode);
    valueName = getTidForKey(mv::json::getString(game, "value_tid"));
    // Only failures so far: there is no best to show ("0.00s" would read as the best time).
    const double bestScore = mv::json::getDouble(entry, "report");
    best = bestScore == 0 ? std::string() : fn()->scoreFormat(static_cast<float>(bestScore), mode);
    count = std::to_string(played);
    taps = std::to_string(mv::json::getInt(entry, "tap_count"));
}

void GameController::setUserData(const std::string& key, const Value& value) {
    mv::SettingsStore& store = mv::SettingsStore::getInstance();
    if (value.IsInt()) {
        store.setIntegerForKey(key, value.GetInt());
    } else if (value.IsInt64()) {
        store.setInt64ForKey(key, value.GetInt64());
    } else if (value.IsString()) {
        store.setStringForKey(key, mv::json::getString(value));
    } else if (value.IsDouble()) {
        store.setDoubleForKey(key, value.GetDouble());
    } else if (value.IsBool()) {
        store.setBoolForKey(key, value.GetBool());
    }
}

GameController::Document GameController::getUserData(const std::string& key, DATA_TYPE type) {
    mv::SettingsStore& store = mv::SettingsStore::getInstance();
    Document out;
    switch (type) {
        case DATA_TYPE_INT:
            out.SetInt(store.getIntegerForKey(key, 0));
            break;
        case DATA_TYPE_STRING: {
            std::string s = store.getStringForKey(key, "");
            out.SetString(s.c_str(), static_cast<rapidjson::SizeType>(s.size()),
                          out.GetAllocator());
            break;
        }
        case DATA_TYPE_DOUBLE:
            out.SetDouble(store.getDoubleForKey(key, 0.0));
            break;
        case DATA_TYPE_BOOL:
            out.SetBool(store.getBoolForKey(key, false));
            break;
        default:
            out.SetNull();
            break;
    }
    return out;
}

void GameController::setIsUserDailyReport(long long day) {
    fn()->replaceOrInsertMember(report, "reset_report", day, report.GetAllocator());
    saveReport();
}

long long GameController::getUserDailyReport() {
    return mv::json::getInt64(report, "reset_report");
}
