// Runs the record's operations in a loop until it is killed, for scripts/kill-save-test.
//
//   record_saver WRITABLE_DIR DATA_DIR LAST_SAVED [check]
//
// The operations come in a fixed order, ten a game day, each on a clock that follows from its
// number alone: the day's reset, the sign-in, a free gift, a game's end, buying a song, a task
// finished, its reward collected, a rewarded video, a token continue, a second gift. So the
// record after operation k is the same whatever kills came between: the start-up replays the
// operations in memory from a first start, in a scratch folder, and compares the record it reads
// with those states. LAST_SAVED is the last number the previous run reported saved (-1 for none).
// The record must be that state, or the one after it (the next operation reached the disk just
// before the kill); anything else is an operation half applied, paid twice, or a save lost.
//
// Prints "start N BALANCE" with the state found (then goes on from it), or "start bad KIND N"
// and exits 1; then "saved K" as each operation reaches the disk. With "check" it stops after
// the start; with "dump" it prints the record the replay has after operation LAST_SAVED.

#include "controller/GameController.h"
#include "controller/NativeEntry.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kOpsPerDay = 10;
constexpr long long kFirstDay = 3800;

// The clock of operation k (k = 0 is the first start).
long long clockOf(long long k) {
    static const int kSecondsIntoDay[kOpsPerDay] = {3600, 3600, 4200, 4200, 4200,
                                                    4200, 4200, 4200, 4200, 5100};
    const long long day = kFirstDay + k / kOpsPerDay;
    return GameController::kDayEpoch + day * 86400 + kSecondsIntoDay[k % kOpsPerDay];
}

void firstStart(GameController* gc) {
    mv::Clock::set(clockOf(0));
    gc->readReport();
    GameController::RecordChange change(gc);
    gc->initUser();
    gc->resetReport();
}

void operation(GameController* gc, long long k) {
    mv::Clock::set(clockOf(k));
    switch (k % kOpsPerDay) {
        case 0:
            gc->resetReport();
            break;
        case 1:
            gc->daySign(gc->gameDay(), gc->signDayNumberForToday());
            break;
        case 2:
        case 9:
            if (gc->hasFreeGift()) gc->getFreeGift();
            break;
        case 3:
            gc->recordGameEnd("arcade_1", static_cast<float>(k % 97), static_cast<int>(k % 41));
            break;
        case 4:
            // A song a day: sixty to buy in the kill data, then nothing more.
            gc->buyMusic("song_" + std::to_string(k / kOpsPerDay % 60 + 1));
            break;
        case 5:
            gc->checkTask(5, 8);
            break;
        case 6:
            gc->getTaskReward(5);
            break;
        case 7:
            native_entry::reward("");
            break;
        case 8:
            if (gc->getToken() >= 500) gc->addToken(-500);
            break;
    }
}

uint64_t digest(const GameController* gc) {
    const std::string text = mv::json::toCompactString(gc->getRecord());
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The digests and balances of states 0 … last, from a first start in `scratch`.
void replay(const std::string& scratch, long long last, std::vector<uint64_t>& digests,
            std::vector<int>& balances, std::string* lastText = nullptr) {
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    mv::FileUtils::getInstance().setWritablePath(scratch);
    mv::SettingsStore::getInstance().reload();
    GameController::purgeInstance();
    GameController* gc = GameController::getInstance();
    firstStart(gc);
    {
        // Held for the whole replay: only its end writes, once, into the scratch folder.
        GameController::RecordChange change(gc);
        digests.push_back(digest(gc));
        balances.push_back(gc->getToken());
        for (long long k = 1; k <= last; ++k) {
            operation(gc, k);
            digests.push_back(digest(gc));
            balances.push_back(gc->getToken());
            mv::takeLogLines();
        }
        if (lastText) *lastText = mv::json::toCompactString(gc->getRecord());
    }
    GameController::purgeInstance();
    std::filesystem::remove_all(scratch);
}

}  // namespace

int main(int argc, char** argv) {
    const bool checkOnly = argc == 5 && std::string(argv[4]) == "check";
    if (argc == 5 && std::string(argv[4]) == "dump") {
        // The record after operation LAST_SAVED, as the replay has it (to look at a failure).
        mv::setLogEcho(false);
        mv::FileUtils::getInstance().addSearchPath(argv[2]);
        std::vector<uint64_t> states;
        std::vector<int> balances;
        std::string text;
        replay(std::string(argv[1]) + ".replay", std::atoll(argv[3]), states, balances, &text);
        printf("%s\n", text.c_str());
        return 0;
    }
    if (argc != 4 && !checkOnly) {
        fprintf(stderr, "usage: %s WRITABLE_DIR DATA_DIR LAST_SAVED [check]\n", argv[0]);
        return 2;
    }
    mv::setLogEcho(false);
    const std::string dir = argv[1];
    const long long lastSaved = std::atoll(argv[3]);
    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.addSearchPath(argv[2]);

    std::vector<uint64_t> states;
    std::vector<int> balances;
    replay(dir + ".replay", lastSaved + 1, states, balances);

    if (!files.setWritablePath(dir)) {
        fprintf(stderr, "cannot use %s\n", argv[1]);
        return 2;
    }
    mv::SettingsStore::getInstance().reload();
    const bool hadRecord = std::filesystem::exists(dir + "/" + GameController::kRecordFileName);
    GameController* gc = GameController::getInstance();
    long long at = -1;
    if (!hadRecord && lastSaved >= 0) {
        printf("start bad lost %lld\n", lastSaved + 1);
        fflush(stdout);
        return 1;
    }
    if (!hadRecord) {
        firstStart(gc);  // nothing was ever saved: this is the first start
        at = 0;
    } else {
        mv::Clock::set(clockOf(lastSaved < 0 ? 0 : lastSaved));
        gc->readReport();
        const uint64_t h = digest(gc);
        const long long from = lastSaved < 0 ? 0 : lastSaved;
        for (long long k = from; k <= lastSaved + 1; ++k) {
            if (states[static_cast<size_t>(k)] == h) at = k;
        }
        if (at < 0) {
            bool older = false;
            for (long long k = 0; k < from; ++k)
                older = older || states[static_cast<size_t>(k)] == h;
            const char* kind = older ? "lost"
                               : gc->getToken() > balances[static_cast<size_t>(lastSaved + 1)]
                                   ? "paid-twice"
                                   : "half-applied";
            printf("start bad %s %lld\n", kind, lastSaved + 1);
            fflush(stdout);
            return 1;
        }
        mv::Clock::set(clockOf(at));
        GameController::RecordChange change(gc);
        gc->initUser();
        gc->resetReport();
    }
    printf("start %lld %d\n", at, gc->getToken());
    fflush(stdout);
    if (checkOnly) return 0;
    if (at == 0 && gc->progressKept()) {
        printf("saved 0\n");
        fflush(stdout);
    }
    for (long long k = at + 1;; ++k) {
        operation(gc, k);
        if (gc->progressKept()) {
            printf("saved %lld\n", k);
            fflush(stdout);
        }
        mv::takeLogLines();  // keep the log ring from growing the work per round
    }
}
