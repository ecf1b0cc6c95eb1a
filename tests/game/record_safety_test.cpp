// The player's record under every fault this machine can produce: each step of a save failing,
// every kind of damage to the record and its backup, values of every wrong type, an unreadable
// settings store, a folder that is read-only or full.

#include "controller_env.h"

#include "engine/platform/FileFaults.h"
#include "engine/platform/SettingsStore.h"

#include <filesystem>
#include <functional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace controller_test;
using mv::json::getInt;
using mv::json::getMember;
namespace faults = mv::file_faults;
namespace fs = std::filesystem;

namespace {

class RecordSafety : public ControllerTest {
protected:
    void TearDown() override {
        faults::clear();
        ControllerTest::TearDown();
    }
    void emptyDir() {
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    }
    bool logged(const std::string& part) {
        bool found = false;
        for (const std::string& line : mv::takeLogLines()) {
            found = found || line.find(part) != std::string::npos;
        }
        return found;
    }
    std::vector<fs::path> aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (e.path().filename().string().find(".damaged-") != std::string::npos)
                out.push_back(e.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> temporaries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (e.path().filename().string().find(".tmp") != std::string::npos)
                out.push_back(e.path().string());
        }
        return out;
    }
};

// The words of the log line that names each failed step.
const char* stepWord(faults::Step step) {
    switch (step) {
        case faults::Step::Open:
            return "create";
        case faults::Step::Write:
        case faults::Step::ShortWrite:
            return "write";
        case faults::Step::Flush:
            return "flush";
        case faults::Step::Sync:
            return "sync";
        case faults::Step::Close:
            return "close";
        case faults::Step::Backup:
            return "backup could not be refreshed";
        case faults::Step::Rename:
            return "rename";
        case faults::Step::Count:
            break;
    }
    return "";
}

bool parsesAsObject(const std::string& text) {
    mv::json::Document d;
    return mv::json::parse(d, text) && d.IsObject();
}

}  // namespace

// Each step of a save fails five times in turn, for the record and for the settings store. The
// file on disk stays whole and loadable as it was, the failure is logged, memory stays current,
// and the next save that succeeds catches up. 40 record faults and 35 settings faults (the store
// keeps no backup) are injected.
TEST_F(RecordSafety, EveryStepOfASaveMayFailWithoutLosingTheFile) {
    constexpr int kRounds = 5;
    int injected = 0;
    for (int s = 0; s < static_cast<int>(faults::Step::Count); ++s) {
        const auto step = static_cast<faults::Step>(s);
        SCOPED_TRACE(faults::stepName(step));
        // The record.
        GameController* gc = boot();
        gc->addToken(1);  // a backup exists from here on
        for (int round = 0; round < kRounds; ++round) {
            const std::string before = readFile(recordPath());
            const std::string backupBefore = readFile(recordPath() + ".backup");
            const int tokens = gc->getToken();
            mv::takeLogLines();
            faults::clear();
            faults::inject(step, 1, GameController::kRecordFileName);
            gc->addToken(1);
            ASSERT_EQ(faults::firedCount(), 1);
            ++injected;
            EXPECT_TRUE(logged(stepWord(step)));
            EXPECT_EQ(gc->getToken(), tokens + 1);
            if (step == faults::Step::Backup) {
                // The record itself is saved; the backup keeps what it held.
                EXPECT_EQ(getInt(recordOnDisk(), "game_token"), tokens + 1);
                EXPECT_EQ(readFile(recordPath() + ".backup"), backupBefore);
            } else {
                EXPECT_EQ(readFile(recordPath()), before);
            }
            EXPECT_TRUE(parsesAsObject(readFile(recordPath())));
            EXPECT_TRUE(temporaries().empty());
            gc->addToken(1);  // nothing armed: this save catches up
            EXPECT_EQ(getInt(recordOnDisk(), "game_token"), tokens + 2);
            EXPECT_TRUE(parsesAsObject(readFile(recordPath() + ".backup")));
        }
        const int expected = gc->getToken();
        gc = boot();
        EXPECT_EQ(gc->getToken(), expected);

        // The settings store.
        if (step == faults::Step::Backup) continue;
        mv::SettingsStore& store = mv::SettingsStore::getInstance();
        const std::string settingsPath = store.filePath();
        for (int round = 0; round < kRounds; ++round) {
            store.setIntegerForKey("probe", round * 2);
            const std::string before = readFile(settingsPath);
            mv::takeLogLines();
            faults::clear();
            faults::inject(step, 1, mv::SettingsStore::kFileName);
            EXPECT_FALSE(store.setIntegerForKey("probe", round * 2 + 1));
            ASSERT_EQ(faults::firedCount(), 1);
            ++injected;
            EXPECT_TRUE(logged("settings: saving"));
            EXPECT_EQ(readFile(settingsPath), before);
            EXPECT_EQ(store.getIntegerForKey("probe"), round * 2 + 1);
            EXPECT_TRUE(store.setBoolForKey("other", true));
            mv::json::Document d;
            ASSERT_TRUE(mv::json::parse(d, readFile(settingsPath)));
            EXPECT_EQ(getInt(d, "probe"), round * 2 + 1);
        }
    }
    EXPECT_EQ(injected, 8 * 5 + 7 * 5);
}

namespace {

// The kinds of damage a record file (or its backup) can come to.
enum class Damage {
    Good,
    Missing,
    Empty,
    Truncated,
    Garbage,
    WrongType,
    Directory,
    Fifo,
    Unreadable
};

const char* damageName(Damage d) {
    static const char* names[] = {"good",        "missing", "empty",
                                  "truncated",   "garbage", "wrong JSON type",
                                  "a directory", "a FIFO",  "unreadable"};
    return names[static_cast<int>(d)];
}

constexpr Damage kDamages[] = {Damage::Good,      Damage::Missing, Damage::Empty,
                               Damage::Truncated, Damage::Garbage, Damage::WrongType,
                               Damage::Directory, Damage::Fifo,    Damage::Unreadable};

// What is left at `path` to be found; the bytes it holds when it holds any.
std::string makeFile(const std::string& path, Damage d, const std::string& good) {
    switch (d) {
        case Damage::Good:
            writeFile(path, good);
            return good;
        case Damage::Missing:
            return "";
        case Damage::Empty:
            writeFile(path, "");
            return "";
        case Damage::Truncated:
            writeFile(path, good.substr(0, good.size() / 2));
            break;
        case Damage::Garbage:
            writeFile(path, "\x01\xff not a record \x7f");
            break;
        case Damage::WrongType:
            writeFile(path, "[1, 2, 3]");
            break;
        case Damage::Directory:
            fs::create_directory(path);
            return "";
        case Damage::Fifo:
            mkfifo(path.c_str(), 0644);
            return "";
        case Damage::Unreadable: {
            // Root reads past permission bits, so "unreadable" is a file beyond the read cap (a
            // sparse one: it costs no disk).
            FILE* f = fopen(path.c_str(), "wb");
            fclose(f);
            fs::resize_file(path, mv::FileUtils::kDefaultReadCap + 1);
            return "";
        }
    }
    return readFile(path);
}

bool damaged(Damage d) {
    return d != Damage::Good && d != Damage::Missing && d != Damage::Empty;
}

}  // namespace

// Record × backup, each in every kind of damage: 81 cells. Every cell starts the game, loads from
// the right source (the record, else the backup, else a fresh start) and keeps every damaged
// file aside, bytes and kind as they were; the next save works.
TEST_F(RecordSafety, DamageTableRecordByBackup) {
    const std::string primaryGood = R"({"is_used":true,"game_token":555,"block_theme":1})";
    const std::string backupGood = R"({"is_used":true,"game_token":444,"block_theme":1})";
    int cells = 0;
    for (Damage p : kDamages) {
        for (Damage b : kDamages) {
            SCOPED_TRACE(std::string("record ") + damageName(p) + ", backup " + damageName(b));
            GameController::purgeInstance();
            emptyDir();
            const std::string pBytes = makeFile(recordPath(), p, primaryGood);
            const std::string bBytes = makeFile(recordPath() + ".backup", b, backupGood);
            GameController* gc = boot();
            ++cells;
            const int expected = p == Damage::Good ? 555 : b == Damage::Good ? 444 : 100;
            EXPECT_EQ(gc->getToken(), expected);
            std::vector<fs::path> kept = aside();
            EXPECT_EQ(kept.size(), size_t(damaged(p)) + size_t(damaged(b)));
            for (const fs::path& k : kept) {
                const bool fromBackup = k.filename().string().find(".backup.") != std::string::npos;
                const Damage d = fromBackup ? b : p;
                const std::string& bytes = fromBackup ? bBytes : pBytes;
                if (d == Damage::Directory) {
                    EXPECT_TRUE(fs::is_directory(k));
                }
                if (d == Damage::Fifo) {
                    EXPECT_TRUE(fs::is_fifo(k));
                }
                if (d == Damage::Unreadable) {
                    EXPECT_EQ(fs::file_size(k), mv::FileUtils::kDefaultReadCap + 1);
                }
                if (!bytes.empty()) {
                    EXPECT_EQ(readFile(k.string()), bytes);
                }
            }
            gc->addToken(1);
            EXPECT_EQ(getInt(recordOnDisk(), "game_token"), expected + 1);
            EXPECT_TRUE(parsesAsObject(readFile(recordPath() + ".backup")));
        }
    }
    EXPECT_EQ(cells, 81);
}

// A record that parses but is not marked as used in so many words (exactly one "is_used", the
// boolean true) is kept aside. A good backup takes its place and is never overwritten by a fresh
// record; without one the record is set up afresh and the backup left as it was.
TEST_F(RecordSafety, RecordNotMarkedAsUsedIsKeptAsideAndTheBackupTakesItsPlace) {
    const char* marks[] = {"",
                           R"("is_used":false,)",
                           R"("is_used":"true",)",
                           R"("is_used":1,)",
                           R"("is_used":null,)",
                           R"("is_used":"yes",)",
                           R"("is_used":true,"is_used":false,)",
                           R"("is_used":true,"is_used":true,)"};
    const struct {
        const char* backup;
        int tokens;  // what the player starts with
    } backups[] = {
        {R"({"is_used":true,"game_token":700})", 700},   // a good, used backup
        {R"({"is_used":false,"game_token":700})", 100},  // a backup not used either
        {"", 100},                                       // none
    };
    int cells = 0;
    for (const char* mark : marks) {
        for (const auto& b : backups) {
            SCOPED_TRACE(std::string(mark) + " / backup " + b.backup);
            GameController::purgeInstance();
            emptyDir();
            const std::string old = std::string("{") + mark + R"("game_token":777})";
            writeFile(recordPath(), old);
            if (*b.backup) writeFile(recordPath() + ".backup", b.backup);
            GameController* gc = boot();
            ++cells;
            EXPECT_EQ(gc->getToken(), b.tokens);
            EXPECT_EQ(gc->getTaskStatus(1), 0);  // the day's tasks are there
            bool oldKept = false;
            for (const fs::path& k : aside()) oldKept = oldKept || readFile(k.string()) == old;
            EXPECT_TRUE(oldKept);
            // A good backup stays as it was through the start-up saves.
            if (b.tokens == 700) {
                EXPECT_EQ(readFile(recordPath() + ".backup"), b.backup);
            }
            EXPECT_EQ(getInt(recordOnDisk(), "game_token"), b.tokens);
            gc->addToken(1);
            gc = boot();
            EXPECT_EQ(gc->getToken(), b.tokens + 1);
        }
    }
    EXPECT_EQ(cells, 8 * 3);
}

// Every key of the record with a value of every wrong JSON type: no crash (this suite also runs
// under the sanitizers), the value reads as 0, false or empty (numbers as they clamp), and the
// next save writes a well-typed record.
TEST_F(RecordSafety, EveryFieldWithEveryWrongType) {
    enum Kind { Bool, Int, Int64, Number, Object };
    struct Field {
        const char* path;  // "a" or "a/b/c"
        Kind kind;
    };
    const Field fields[] = {
        {"game_musics", Object},
        {"game_musics/three", Object},
        {"game_musics/three/selected", Bool},
        {"game_musics/three/owned", Bool},
        {"game_scores", Object},
        {"game_scores/arcade_1", Object},
        {"game_scores/arcade_1/daily_report", Number},
        {"game_scores/arcade_1/report", Number},
        {"game_scores/arcade_1/count", Int},
        {"game_scores/arcade_1/tap_count", Int},
        {"game_task", Object},
        {"game_task/task_4", Object},
        {"game_task/task_4/progress", Int},
        {"game_task/task_4/state", Int},
        {"game_task/task_4/id", Int},
        {"free_reward", Object},
        {"free_reward/reward_index", Int},
        {"free_reward/reward_time", Int64},
        {"play_mode", Bool},
        {"play_index", Int},
        {"sound_type", Int},
        {"game_token", Int},
        {"block_theme", Int},
        {"has_comment", Bool},
        {"game_language", Int},
        {"first_login_time", Int64},
        {"reset_report", Int64},
        {"can_post", Bool},
        {"sign_days", Object},
        {"sign_days/3799", Int},
    };
    const char* wrongs[] = {"null", "true", "\"text\"", "-5", "9223372036854775808",
                            "1.5",  "[1]",  "{\"a\":1}"};
    const std::string base = R"({"is_used":true,"game_token":300,"play_index":1,
        "game_musics":{"three":{"selected":true,"owned":true}},
        "game_scores":{"arcade_1":{"daily_report":1,"report":2,"count":3,"tap_count":4}},
        "game_task":{"task_4":{"progress":0,"state":1,"id":4}},
        "free_reward":{"reward_index":1,"reward_time":1},
        "reset_report":3800,"can_post":true,"sign_days":{"3799":2}})";
    // Whether a value is of the kind the record documents for its key.
    auto wellTyped = [](const mv::json::Value& v, Kind k) {
        switch (k) {
            case Bool:
                return v.IsBool();
            case Int:
                return v.IsInt();
            case Int64:
                return v.IsInt64();
            case Number:
                return v.IsNumber();
            case Object:
                return v.IsObject();
        }
        return false;
    };
    int cells = 0;
    for (const Field& f : fields) {
        for (const char* wrong : wrongs) {
            SCOPED_TRACE(std::string(f.path) + " = " + wrong);
            GameController::purgeInstance();
            emptyDir();
            mv::json::Document record;
            ASSERT_TRUE(mv::json::parse(record, base));
            mv::json::Document value;
            ASSERT_TRUE(mv::json::parse(value, wrong));
            // Walk to the member's parent, creating it where the base has none.
            mv::json::Value* at = &record;
            std::string rest = f.path;
            for (size_t slash; (slash = rest.find('/')) != std::string::npos;) {
                at = &(*at)[rest.substr(0, slash).c_str()];
                rest = rest.substr(slash + 1);
            }
            mv::json::Value copy;
            copy.CopyFrom(value, record.GetAllocator());
            mv::json::Value* member = mv::json::findMember(*at, rest.c_str());
            if (member) {
                *member = copy;
            } else {
                at->AddMember(mv::json::Value(rest.c_str(), record.GetAllocator()), copy,
                              record.GetAllocator());
            }
            writeFile(recordPath(), mv::json::toCompactString(record));

            GameController* gc = boot();
            ++cells;
            gc->setGameMode("Arcade");
            gc->addReport("arcade_1", 5.f);
            gc->addToken(1);
            gc->checkTask(5, 1);
            gc->hasFreeGift();
            gc->timeToFreeGift();
            gc->getFreeGift();
            gc->selectMusic("three");
            gc->getTaskReward(4);
            gc->getCurrentLanguage();
            std::string a, b, c, d, e;
            gc->getReport("arcade_1", a, b, c, d, e);
            gc->setMusic();
            gc->daySign(gc->gameDay(), gc->signDayNumberForToday());
            gc->canPost();

            mv::json::Document saved = recordOnDisk();
            ASSERT_TRUE(saved.IsObject());
            // The field itself, and every documented key beside it, has its documented type.
            for (const Field& g : fields) {
                const mv::json::Value* v = &saved;
                std::string path = g.path;
                bool present = true;
                for (size_t start = 0; present;) {
                    size_t slash = path.find('/', start);
                    std::string key = path.substr(start, slash - start);
                    present = v->IsObject() && mv::json::hasMember(*v, key.c_str());
                    if (present) v = &getMember(*v, key.c_str());
                    if (slash == std::string::npos) break;
                    start = slash + 1;
                }
                if (present) {
                    EXPECT_TRUE(wellTyped(*v, g.kind)) << g.path;
                }
            }
        }
    }
    EXPECT_EQ(cells, 30 * 8);
}

// A settings store that cannot be read (too large, not a regular file) or is gone is kept aside,
// not written over, and the backup brings its values back. The day's reset and the sign-ins live
// in the record, so neither a second reset nor a second sign-in happens, and the streak goes on.
TEST_F(RecordSafety, DamagedOrLostSettingsComeBackFromTheBackupAndPayNothingTwice) {
    const std::function<void(const std::string&)> damages[] = {
        [](const std::string& p) {
            FILE* f = fopen(p.c_str(), "wb");
            fclose(f);
            fs::resize_file(p, mv::SettingsStore::kReadCap + 1);
        },
        [](const std::string& p) { mkfifo(p.c_str(), 0644); },
        [](const std::string& p) { fs::create_directory(p); },
        [](const std::string& p) { writeFile(p, "{\"window_x\": 1"); },
        [](const std::string&) {},  // lost
    };
    int cell = 0;
    for (const auto& damage : damages) {
        SCOPED_TRACE(cell++);
        GameController::purgeInstance();
        emptyDir();
        mv::Clock::set(kMorning);
        GameController* gc = boot();
        gc->daySign(gc->gameDay(), 3);  // the third day in a row
        gc->checkTask(5, 100);          // task 5 done: its reward waits
        ASSERT_EQ(gc->getTaskStatus(5), 1);
        mv::SettingsStore& store = mv::SettingsStore::getInstance();
        ASSERT_TRUE(store.setIntegerForKey("window_x", 40));
        ASSERT_TRUE(store.setIntegerForKey("window_x", 41));  // the backup holds 40
        const std::string settings = store.filePath();
        fs::remove(settings);
        damage(settings);
        const int tokens = gc->getToken();
        mv::Clock::advance(3600);
        store.reload();  // a new start
        gc = boot();
        EXPECT_EQ(gc->getTaskStatus(5), 1);
        EXPECT_TRUE(gc->isSignToday());
        EXPECT_EQ(gc->getToken(), tokens);
        EXPECT_FALSE(store.startedAfterDamage());
        EXPECT_EQ(store.getIntegerForKey("window_x"), 40);
        struct stat st;
        const bool wasThere = lstat(store.backupPath().c_str(), &st) == 0;
        EXPECT_TRUE(wasThere);
        // The next day goes on with the fourth day of the calendar.
        mv::Clock::advance(86400);
        store.reload();
        gc = boot();
        EXPECT_EQ(gc->signDayNumberForToday(), 4);
        // Whatever could not be read is kept aside, the very file.
        EXPECT_EQ(aside().size(), cell <= 4 ? 1u : 0u);
    }
}

// Both the store and its backup unreadable: both are kept aside and a fresh store starts; the
// record still knows the day was turned over.
TEST_F(RecordSafety, SettingsAndBackupBothDamagedStartAFreshStore) {
    GameController* gc = boot();
    gc->checkTask(5, 100);
    mv::SettingsStore& store = mv::SettingsStore::getInstance();
    store.setIntegerForKey("window_x", 1);
    writeFile(store.filePath(), "torn");
    writeFile(store.backupPath(), "torn too");
    store.reload();
    gc = boot();
    EXPECT_TRUE(store.startedAfterDamage());
    EXPECT_EQ(store.getIntegerForKey("window_x", -1), -1);
    EXPECT_EQ(aside().size(), 2u);
    EXPECT_EQ(gc->getTaskStatus(5), 1);
}

// Temporaries that killed saves of the record and of the settings left behind go at the start;
// other files of the folder stay.
TEST_F(RecordSafety, TemporariesLeftByKilledSavesAreRemovedAtTheStart) {
    boot();
    const std::string settings = mv::SettingsStore::getInstance().filePath();
    const std::vector<std::string> leftovers = {
        recordPath() + ".tmp123-0", recordPath() + ".tmp9-41", recordPath() + ".backup.link",
        settings + ".tmp77-3",      settings + ".tmp1-0",      settings + ".backup.link"};
    for (const std::string& p : leftovers) writeFile(p, "{\"half\":");
    writeFile(dir_ + "/notes.txt", "mine");
    mv::SettingsStore::getInstance().reload();
    boot();
    mv::SettingsStore::getInstance().hasKey("x");  // the store is read at its first use
    EXPECT_TRUE(temporaries().empty());
    for (const std::string& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_EQ(readFile(dir_ + "/notes.txt"), "mine");
}

// Both files damaged on a day already turned over: the fresh record still gets the day's tasks
// and gift timer, as on a first start.
TEST_F(RecordSafety, FreshRecordOnADayAlreadyResetGetsTheDaysTasksAndGiftTimer) {
    boot();
    writeFile(recordPath(), "torn");
    writeFile(recordPath() + ".backup", "torn too");
    mv::Clock::advance(60);
    GameController* gc = boot();
    EXPECT_EQ(gc->getToken(), 100);
    EXPECT_EQ(getInt(getMember(getMember(gc->getRecord(), "game_task"), "task_1"), "id"), 1);
    EXPECT_FALSE(gc->hasFreeGift());
    EXPECT_DOUBLE_EQ(gc->timeToFreeGift(), 600.0);
}

// Resource files that are FIFOs would hold the start in open() for ever; they are refused and
// the game starts with what it could read.
TEST_F(RecordSafety, FifosInPlaceOfDataFilesDoNotHoldTheStart) {
    const std::string data = dir_ + "/res";
    fs::copy(fixture("base"), data, fs::copy_options::recursive);
    fs::remove(data + "/data/Language.json");
    mkfifo((data + "/data/Language.json").c_str(), 0644);
    GameController::purgeInstance();
    useSearchPaths({data});
    GameController* gc = bootController();
    EXPECT_EQ(gc->getTidForKey("Classic"), "Classic");  // no texts: keys stand for themselves
    fs::remove(data + "/data/GameMode.json");
    mkfifo((data + "/data/GameMode.json").c_str(), 0644);
    gc = bootController();
    EXPECT_EQ(gc->getRandomGame(), "");
}

namespace {

// A small tmpfs of our own, for a full disk and a read-only folder. Mounting needs root (or a
// user namespace); where it cannot be done the tests that need it are skipped.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& dir, const char* options) : dir_(dir) {
        fs::create_directories(dir);
        mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool remountReadOnly() {
        return ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

private:
    std::string dir_;
    bool mounted_ = false;
};

}  // namespace

TEST_F(RecordSafety, AFullDiskLogsAndLosesNothing) {
    const std::string disk = dir_ + "/disk";
    SmallDisk tmpfs(disk, "size=64k");
    if (!tmpfs.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    mv::FileUtils::getInstance().setWritablePath(disk);
    GameController* gc = bootController();
    gc->addToken(5);
    const std::string path = disk + "/" + GameController::kRecordFileName;
    const std::string saved = readFile(path);
    // Fill the disk to the last byte.
    {
        FILE* f = fopen((disk + "/filler").c_str(), "wb");
        std::string block(4096, 'x');
        while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
        }
        for (int i = 0; i < 4096 && fputc('x', f) != EOF && fflush(f) == 0; ++i) {
        }
        fclose(f);
    }
    mv::takeLogLines();
    // A record larger than any space left: every save fails.
    for (int i = 0; i < 200; ++i) gc->setUserData("k" + std::to_string(i), mv::json::Value(i));
    gc->addToken(1);
    EXPECT_TRUE(logged("saving"));
    EXPECT_EQ(readFile(path), saved);
    EXPECT_EQ(gc->getToken(), 106);
    EXPECT_FALSE(gc->progressKept());  // the main page says so
    // Space again: the next change saves everything.
    fs::remove(disk + "/filler");
    gc->addToken(1);
    EXPECT_TRUE(gc->progressKept());
    mv::json::Document d;
    ASSERT_TRUE(mv::json::parse(d, readFile(path)));
    EXPECT_EQ(getInt(d, "game_token"), 107);
    mv::FileUtils::getInstance().setWritablePath(dir_);
}

TEST_F(RecordSafety, AReadOnlyFolderLogsAndTheGameRunsOn) {
    const std::string disk = dir_ + "/ro";
    SmallDisk tmpfs(disk, "size=64k");
    if (!tmpfs.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    mv::FileUtils::getInstance().setWritablePath(disk);
    GameController* gc = bootController();
    gc->addToken(5);
    const std::string path = disk + "/" + GameController::kRecordFileName;
    const std::string saved = readFile(path);
    ASSERT_TRUE(tmpfs.remountReadOnly());
    mv::takeLogLines();
    gc = bootController();  // a start on the read-only folder
    EXPECT_EQ(gc->getToken(), 105);
    gc->addToken(1);
    EXPECT_TRUE(logged("saving"));
    EXPECT_EQ(gc->getToken(), 106);
    EXPECT_EQ(readFile(path), saved);
    EXPECT_FALSE(gc->progressKept());
    mv::FileUtils::getInstance().setWritablePath(dir_);
}
