// Tokens and what they buy, the daily sign-in calendar, the timed free gifts and the review.

#include "controller/GameController.h"

#include "controller/AdviewAd.h"
#include "controller/ControllerLinks.h"
#include "controller/common_function.h"
#include "engine/base/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

common_function* fn() {
    return common_function::instance();
}

// Seconds to wait after the previous gift, by the number of gifts taken today.
constexpr long long kGiftWait[5] = {600, 900, 3600, 7200, 14400};
constexpr int kGiftTokens[5] = {200, 200, 500, 500, 1000};
constexpr int kGiftsPerDay = 5;

// Sum and difference of times read from the record, kept inside the 64-bit range: a damaged
// record may hold a time at either end of it.
long long timeSum(long long a, long long b) {
    long long r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

long long timeSince(long long now, long long then) {
    long long r;
    if (__builtin_sub_overflow(now, then, &r)) return then < 0 ? INT64_MAX : INT64_MIN;
    return r;
}

// The member of "sign_days" for a day: the day index in decimal.
std::string signKey(long long day) {
    char key[24];
    snprintf(key, sizeof key, "%lld", day);
    return key;
}

// Sign-ins older than this many days are dropped from the record: only yesterday's is read.
constexpr long long kSignDaysKept = 31;

}  // namespace

int GameController::getToken() {
    return mv::json::getInt(report, "game_token");
}

void GameController::addToken(int amount) {
    long long balance = static_cast<long long>(getToken()) + amount;
    // The balance is not clamped at zero, only kept inside what the record's int can hold.
    if (balance > INT32_MAX) balance = INT32_MAX;
    if (balance < INT32_MIN) balance = INT32_MIN;
    fn()->replaceOrInsertMember(report, "game_token", static_cast<int>(balance),
                                report.GetAllocator());
    postNotification(POST_UPDATE_TOKEN);
    saveReport();
}

void GameController::addTokenForReward(int amount, bool showBox) {
    addToken(amount);
    controller_links::showGetReward(showBox, amount);
}

bool GameController::haveBuy(const std::string& id) {
    // The player's own songs are theirs whatever the record says.
    if (isOwnSong(id)) return true;
    return mv::json::getBool(
        mv::json::getMember(mv::json::getMember(report, "game_musics"), id.c_str()), "owned");
}

bool GameController::isSelectedMusic(const std::string& id) {
    const Value& state =
        mv::json::getMember(mv::json::getMember(report, "game_musics"), id.c_str());
    // An own song the record does not know yet (a record from before the import, restored from
    // its backup) is chosen, as every song just imported is.
    if (!state.IsObject() && isOwnSong(id)) return true;
    return mv::json::getBool(state, "selected");
}

bool GameController::selectMusic(const std::string& id) {
    Value& musics = recordObject("game_musics");
    Value* state = mv::json::findMember(musics, id.c_str());
    if ((state == nullptr || !state->IsObject()) && isOwnSong(id)) {
        Value fresh(rapidjson::kObjectType);
        fn()->replaceOrInsertMember(fresh, "owned", true, report.GetAllocator());
        fn()->replaceOrInsertMember(fresh, "selected", true, report.GetAllocator());
        fn()->replaceOrInsertMember(musics, id.c_str(), fresh, report.GetAllocator());
        state = mv::json::findMember(musics, id.c_str());
    }
    if (state == nullptr || !state->IsObject()) return false;
    bool selected = !mv::json::getBool(*state, "selected");
    fn()->replaceOrInsertMember(*state, "selected", selected, report.GetAllocator());
    saveReport();
    return selected;
}

bool GameController::buyMusic(const std::string& id) {
    Document song;
    if (!getMusicData(id, song)) return false;
    // A song is paid for once: a second purchase (a double tap, a stale row) keeps it as it is.
    if (haveBuy(id)) return true;
    int price = mv::json::getInt(song, "price");
    if (getToken() < price) return false;
    RecordChange change(this);
    auto& alloc = report.GetAllocator();
    Value& musics = recordObject("game_musics");
    Value* state = mv::json::findMember(musics, id.c_str());
    if (state != nullptr && state->IsObject()) {
        fn()->replaceOrInsertMember(*state, "owned", true, alloc);
        fn()->replaceOrInsertMember(*state, "selected", true, alloc);
    } else {
        Value fresh(rapidjson::kObjectType);
        fn()->replaceOrInsertMember(fresh, "owned", true, alloc);
        fn()->replaceOrInsertMember(fresh, "selected", true, alloc);
        fn()->replaceOrInsertMember(musics, id.c_str(), fresh, alloc);
    }
    addToken(-price);
    saveReport();
    postNotification(POST_UPDATE_DOT);
    return true;
}

bool GameController::canBuyMusic() {
    if (!musicData.IsArray()) return false;
    int balance = getToken();
    for (const Value& song : musicData.GetArray()) {
        if (!haveBuy(mv::json::getString(song, "id")) &&
            mv::json::getInt(song, "price") <= balance) {
            return true;
        }
    }
    return false;
}

int GameController::isSign(long long day) {
    return mv::json::getInt(mv::json::getMember(report, "sign_days"), signKey(day).c_str());
}

bool GameController::isSignToday() {
    return isSign(gameDay()) != 0;
}

int GameController::tokenForDailyCheck(int dayNumber) {
    static const int kTokens[7] = {100, 200, 200, 300, 300, 500, 800};
    if (dayNumber < 1 || dayNumber > 7) return 10;
    return kTokens[dayNumber - 1];
}

int GameController::signDayNumberForToday() {
    // Only 1 to 7 is ever stored; a value outside that range was damaged on disk. Below 1 it
    // reads as not signed, so the calendar starts again; above 7 it reads as day 7.
    int yesterday = isSign(gameDay() - 1);
    if (yesterday < 1) return 1;
    return yesterday >= 7 ? 7 : yesterday + 1;
}

void GameController::daySign(long long day, int dayNumber) {
    // A day is paid once, and never a day the game has left behind (a clock put back).
    if (isSign(day) != 0 || day < gameDay()) {
        mv::log("sign-in: day %lld is signed already or past; nothing is paid", day);
        return;
    }
    // A day number of 0 stored for today would read as "not signed" and pay the day again.
    if (dayNumber < 1) dayNumber = 1;
    if (dayNumber > 7) dayNumber = 7;
    RecordChange change(this);
    auto& alloc = report.GetAllocator();
    Value& days = recordObject("sign_days");
    for (auto it = days.MemberBegin(); it != days.MemberEnd();) {
        long long signedDay = std::strtoll(it->name.GetString(), nullptr, 10);
        if (signedDay < day - kSignDaysKept) {
            it = days.EraseMember(it);
        } else {
            ++it;
        }
    }
    fn()->replaceOrInsertMember(days, signKey(day).c_str(), dayNumber, alloc);
    addTokenForReward(tokenForDailyCheck(dayNumber), false);
}

void GameController::setSignMark(long long day, int dayNumber) {
    fn()->replaceOrInsertMember(recordObject("sign_days"), signKey(day).c_str(), dayNumber,
                                report.GetAllocator());
    saveReport();
}

bool GameController::hasFreeGift() {
    const Value& gift = mv::json::getMember(report, "free_reward");
    int index = mv::json::getInt(gift, "reward_index");
    if (index < 0 || index >= kGiftsPerDay) return false;
    long long since =
        timeSince(fn()->getClientTimestamp(), mv::json::getInt64(gift, "reward_time"));
    return since >= kGiftWait[index];
}

void GameController::getFreeGift() {
    RecordChange change(this);
    int index = mv::json::getInt(mv::json::getMember(report, "free_reward"), "reward_index");
    if (index >= 0 && index < kGiftsPerDay) addTokenForReward(kGiftTokens[index], true);
    auto& alloc = report.GetAllocator();
    Value& gift = recordObject("free_reward");
    fn()->replaceOrInsertMember(gift, "reward_time", fn()->getClientTimestamp(), alloc);
    fn()->replaceOrInsertMember(gift, "reward_index", index < INT32_MAX ? index + 1 : index, alloc);
    checkTask(3, 1);
    saveReport();
    postNotification(POST_UPDATE_DOT);
}

double GameController::timeToFreeGift() {
    const Value& gift = mv::json::getMember(report, "free_reward");
    int index = mv::json::getInt(gift, "reward_index");
    // Once the day's gifts are all taken there is nothing to count down to; nor for an index out of
    // the schedule (a damaged record), which hasFreeGift() never offers: reading it as ready would
    // show a gift the button cannot give until the next day's reset.
    if (index < 0 || index >= kGiftsPerDay) return -1;
    long long target = timeSum(mv::json::getInt64(gift, "reward_time"), kGiftWait[index]);
    long long left = timeSince(target, fn()->getClientTimestamp());
    return left > 0 ? static_cast<double>(left) : 0.0;
}

bool GameController::hasCommented() {
    return mv::json::getBool(report, "has_comment");
}

bool GameController::canComment() {
    if (hasCommented()) return false;
    long long first = mv::json::getInt64(report, "first_login_time");
    return timeSince(fn()->getClientTimestamp(), first) >= 86400;
}

bool GameController::canOfferReview() {
    return canComment() && AdviewAd::canOpenStore();
}

void GameController::comment() {
    if (!canOfferReview()) return;
    AdviewAd::toStore();
    fn()->replaceOrInsertMember(report, "has_comment", true, report.GetAllocator());
    saveReport();
    addTokenForReward(kReviewReward, false);
}

std::string GameController::getPushTid() {
    char key[32];
    snprintf(key, sizeof key, "Push Tips %ld", lrand48() % 4 + 1);
    return getTidForKey(key);
}

std::string GameController::getGiftPushTid() {
    char key[32];
    snprintf(key, sizeof key, "Push Gift Tips %d", fn()->randomFrom(1, 3));
    return getTidForKey(key);
}

void GameController::setCanPost(bool value) {
    fn()->replaceOrInsertMember(report, "can_post", value, report.GetAllocator());
    saveReport();
}

bool GameController::canPost() {
    return mv::json::getBool(report, "can_post");
}
