// The sign-in, free-gift and task screens through the driver, as a player meets them over
// several days: restarts of the program with the clock where a test needs it.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <memory>
#include <string>

#include "support/DriverProcess.h"
#include "support/DriverQueries.h"

using testsupport::DriverProcess;
using testsupport::registered;
using testsupport::shown;
using testsupport::TempDir;
using testsupport::textOf;

namespace {

// Day 2693 of the game's calendar began at 16:00 UTC on 14 November 2023.
constexpr long long kDayStart = 1699977600;
constexpr long long kDay = 86400;

int tokens(DriverProcess& drive) {
    return drive.ok("state")["tokens"].GetInt();
}

// The calendar day the record holds for a day's sign-in; 0 when that day was not signed.
int signOf(DriverProcess& drive, long long day) {
    rapidjson::Document r = drive.ok("record");
    const std::string key = std::to_string(day);
    const auto& record = r["record"];
    if (!record.HasMember("sign_days") || !record["sign_days"].IsObject()) return 0;
    const auto& days = record["sign_days"];
    return days.HasMember(key.c_str()) && days[key.c_str()].IsInt() ? days[key.c_str()].GetInt()
                                                                    : 0;
}

// Runs until the reward popup has gone; the badge then shows the balance.
void letTheCoinsLand(DriverProcess& drive) {
    for (int i = 0; i < 20 && registered(drive, 600); ++i) drive.ok("frames 30");
    drive.ok("frames 30");
    EXPECT_FALSE(registered(drive, 600));
    EXPECT_EQ(textOf(drive, "token_badge/num"), std::to_string(tokens(drive)));
}

DriverProcess* startAt(TempDir& dir, long long clock) {
    auto* drive = new DriverProcess(
        {"--writable", dir.path(), "--clock", std::to_string(clock), "--seed", "3"});
    drive->ok("frames 40");
    return drive;
}

// A fresh player an hour into the day who has just taken the day's sign-in.
DriverProcess* startSignedIn(TempDir& dir) {
    DriverProcess* drive = startAt(dir, kDayStart + 3600);
    drive->ok("tap-node day_sign/ok_btn");
    letTheCoinsLand(*drive);
    return drive;
}

}  // namespace

TEST(SignInDays, ConsecutiveDaysTheSameDayTwiceThe1600BoundaryAndAGap) {
    TempDir dir;
    {  // first start, 22:13 UTC: day 1, signed by itself three seconds later
        std::unique_ptr<DriverProcess> drive(startAt(dir, kDayStart + 22000));
        ASSERT_TRUE(registered(*drive, 900));
        EXPECT_EQ(textOf(*drive, "day_sign/context_text"), "100");
        drive->ok("frames 200");
        EXPECT_FALSE(registered(*drive, 900));
        EXPECT_EQ(signOf(*drive, 2693), 1);
        EXPECT_EQ(tokens(*drive), 200);
        letTheCoinsLand(*drive);
        EXPECT_EQ(drive->quit(), 0);
    }
    {  // the same day, a minute before 16:00 UTC: nothing to sign
        std::unique_ptr<DriverProcess> drive(startAt(dir, kDayStart + kDay - 60));
        EXPECT_FALSE(registered(*drive, 900));
        EXPECT_EQ(tokens(*drive), 200);
        EXPECT_EQ(drive->quit(), 0);
    }
    {  // 16:00 UTC: a new day, day 2 of the calendar
        std::unique_ptr<DriverProcess> drive(startAt(dir, kDayStart + kDay));
        ASSERT_TRUE(registered(*drive, 900));
        EXPECT_EQ(textOf(*drive, "day_sign/context_text"), "200");
        EXPECT_EQ(textOf(*drive, "day_sign/tomrrow_text"),
                  "Come back tomorrow for more! Today: 200 coins");
        drive->ok("tap-node day_sign/ok_btn");
        drive->ok("tap-node day_sign/ok_btn");
        EXPECT_EQ(tokens(*drive), 400);
        letTheCoinsLand(*drive);
        EXPECT_EQ(signOf(*drive, 2694), 2);
        EXPECT_EQ(drive->quit(), 0);
    }
    {  // a day missed: the calendar starts again
        std::unique_ptr<DriverProcess> drive(startAt(dir, kDayStart + 3 * kDay + 60));
        ASSERT_TRUE(registered(*drive, 900));
        EXPECT_EQ(textOf(*drive, "day_sign/context_text"), "100");
        drive->ok("tap-node day_sign/ok_btn");
        EXPECT_EQ(tokens(*drive), 500);
        EXPECT_EQ(signOf(*drive, 2696), 1);
        EXPECT_EQ(drive->quit(), 0);
    }
}

// A settings file of an older version whose mark for yesterday was damaged: today is day 1,
// stored as 1, and a restart the same day pays nothing more.
TEST(SignInDays, ADamagedMarkForYesterdayPaysTodayOnce) {
    TempDir dir;
    std::ofstream(dir.path() + "/settings.json") << "{\"sign_2692\": -1}";
    {
        std::unique_ptr<DriverProcess> drive(startAt(dir, kDayStart + 600));
        ASSERT_TRUE(registered(*drive, 900));
        EXPECT_EQ(textOf(*drive, "day_sign/context_text"), "100");
        drive->ok("tap-node day_sign/ok_btn");
        EXPECT_EQ(signOf(*drive, 2693), 1);
        EXPECT_EQ(tokens(*drive), 200);
        EXPECT_EQ(drive->quit(), 0);
    }
    std::unique_ptr<DriverProcess> drive(startAt(dir, kDayStart + 1200));
    EXPECT_FALSE(registered(*drive, 900));
    EXPECT_EQ(tokens(*drive), 200);
    EXPECT_EQ(drive->quit(), 0);
}

// The device clock put back and forward again between starts: a day before the last reset
// opens no sign-in and pays nothing, the same day again pays nothing twice, and only a day after
// it is a new day.
TEST(SignInDays, AClockPutBackPaysNothingAndForwardAgainNothingTwice) {
    TempDir dir;
    const struct {
        long long clock;
        bool signIn;  // the sign-in screen opens and is taken
        int tokens;   // the balance after the start
    } starts[] = {
        {kDayStart + 3600, true, 200},          // day 1 of the calendar
        {kDayStart - kDay + 3600, false, 200},  // back a day
        {kDayStart - 600, false, 200},          // back across 16:00 UTC
        {kDayStart + 7200, false, 200},         // forward to the day already paid
        {kDayStart + kDay + 60, true, 400},     // the next day: day 2
        {kDayStart + 3600, false, 400},         // back again
        {kDayStart + kDay + 120, false, 400},   // and forward again
    };
    int n = 0;
    for (const auto& s : starts) {
        SCOPED_TRACE(++n);
        std::unique_ptr<DriverProcess> drive(startAt(dir, s.clock));
        EXPECT_EQ(registered(*drive, 900), s.signIn);
        if (s.signIn) {
            drive->ok("tap-node day_sign/ok_btn");
            letTheCoinsLand(*drive);
        }
        EXPECT_EQ(tokens(*drive), s.tokens);
        EXPECT_EQ(drive->quit(), 0);
    }
}

TEST(FreeGifts, TheFiveGiftsOfADayTheirCountdownAndThenNoMore) {
    TempDir dir;
    std::unique_ptr<DriverProcess> drive(startSignedIn(dir));
    drive->ok("tap-node token_badge/btn_token");
    drive->ok("frames 30");
    ASSERT_TRUE(registered(*drive, 1000));
    // the day began at start-up, a few seconds ago at most: the first gift waits ten minutes
    const std::string first = textOf(*drive, "free_gift/time_text");
    EXPECT_TRUE(first == "10:00" || first.rfind("09:5", 0) == 0) << first;
    const struct {
        int wait, pay;
    } gifts[] = {{600, 200}, {900, 200}, {3600, 500}, {7200, 500}, {14400, 1000}};
    for (const auto& g : gifts) {
        drive->ok("clock advance " + std::to_string(g.wait - 60));
        drive->ok("frames 1");
        // A minute to go, less the seconds the frames since the last gift have moved the clock.
        const std::string minute = textOf(*drive, "free_gift/time_text");
        const int left = minute.size() == 5 && minute[2] == ':'
                             ? std::stoi(minute.substr(0, 2)) * 60 + std::stoi(minute.substr(3))
                             : -1;
        EXPECT_TRUE(left >= 50 && left <= 60) << g.wait << ": " << minute;
        const int before = tokens(*drive);
        drive->ok("tap-node free_gift/free_gift_btn");
        EXPECT_EQ(tokens(*drive), before);
        drive->ok("clock advance 60");
        drive->ok("frames 1");
        EXPECT_EQ(textOf(*drive, "free_gift/time_text"), "Free gift");
        drive->ok("tap-node free_gift/free_gift_btn");
        drive->ok("tap-node free_gift/free_gift_btn");  // a double tap pays once
        EXPECT_EQ(tokens(*drive), before + g.pay) << g.wait;
        EXPECT_TRUE(shown(*drive, "reward_get/box_node"));
        EXPECT_EQ(textOf(*drive, "reward_get/token_num"), "\u00d7" + std::to_string(g.pay));
        letTheCoinsLand(*drive);
    }
    EXPECT_EQ(textOf(*drive, "free_gift/time_text"), "No more gifts today");
    EXPECT_FALSE(shown(*drive, "free_gift/watch_image"));
    EXPECT_EQ(drive->quit(), 0);
}

TEST(Tasks, AfterAGameTheRowsShowItAndTheStampCollectsTheBest) {
    TempDir dir;
    std::unique_ptr<DriverProcess> drive(startSignedIn(dir));
    // a fresh day: every task at 0
    drive->ok("tap-node main_page/taskBtn");
    drive->ok("frames 30");
    EXPECT_EQ(textOf(*drive, "task_5/progress_label"), "0/8");
    EXPECT_TRUE(shown(*drive, "task_4/reward"));
    drive->ok("tap-node tasks/closeBtn");
    drive->ok("frames 30");

    drive->ok("start limit_15");
    drive->ok("frames 40");
    drive->ok("bot on");
    for (int i = 0; i < 60; ++i) {
        drive->ok("frames 60");
        if (std::string(drive->ok("state")["scene"].GetString()) == "main") break;
    }
    drive->ok("bot off");
    drive->ok("frames 120");
    ASSERT_TRUE(registered(*drive, 1400));
    // a first game sets a best: the result page's button leads to the task to collect
    drive->ok("tap-node result/task_btn");
    drive->ok("frames 30");
    ASSERT_TRUE(registered(*drive, 1100));
    EXPECT_EQ(textOf(*drive, "task_5/progress_label"), "1/8");
    EXPECT_TRUE(shown(*drive, "task_4/get"));
    const int before = tokens(*drive);
    drive->ok("tap-node task_4");
    drive->ok("tap-node task_4");
    drive->ok("frames 90");
    EXPECT_EQ(tokens(*drive), before + 300);
    EXPECT_TRUE(shown(*drive, "task_4/geted"));
    EXPECT_EQ(textOf(*drive, "task_1/progress_label"), "1/4");
    letTheCoinsLand(*drive);
    EXPECT_EQ(drive->quit(), 0);
}

// The free-gift screen's video button: the desktop plays its stand-in video, and the host's
// call back pays 500 with the box and counts the video task.
TEST(FreeGifts, TheVideoButtonPaysAfterTheDesktopsVideo) {
    TempDir dir;
    std::unique_ptr<DriverProcess> drive(startSignedIn(dir));
    drive->ok("tap-node token_badge/btn_token");
    drive->ok("frames 30");
    const int before = tokens(*drive);
    drive->ok("tap-node free_gift/ad_btn");
    drive->ok("frames 30");
    EXPECT_TRUE(shown(*drive, "desktop_video"));
    drive->ok("frames 200");
    EXPECT_EQ(tokens(*drive), before + 500);
    EXPECT_TRUE(shown(*drive, "reward_get/box_node"));
    rapidjson::Document record = drive->ok("record");
    EXPECT_EQ(record["record"]["game_task"]["task_2"]["progress"].GetInt(), 1);
    letTheCoinsLand(*drive);
    EXPECT_EQ(drive->quit(), 0);
}
