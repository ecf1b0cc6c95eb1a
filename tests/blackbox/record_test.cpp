// The player record across starts of the real program, days moved with the driver's clock.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/DriverProcess.h"

using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

// 2023-11-14 22:13:20 UTC: after the 16:00 UTC turn of the game's day.
constexpr long long kDay1 = 1700000000;

std::string text(const rapidjson::Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v.Accept(w);
    return buf.GetString();
}

rapidjson::Document fileRecord(const std::string& dir) {
    std::ifstream in(dir + "/report_new.json");
    std::stringstream s;
    s << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(s.str().c_str());
    return doc;
}

rapidjson::Document startAndReadRecord(const std::string& dir, long long clock) {
    DriverProcess drive({"--writable", dir, "--clock", std::to_string(clock), "--seed", "1"});
    drive.ok("frames 30");
    rapidjson::Document answer = drive.ok("record");
    rapidjson::Document record;
    record.CopyFrom(answer["record"], record.GetAllocator());
    EXPECT_EQ(drive.quit(), 0);
    return record;
}

}  // namespace

TEST(RecordAcrossStarts, FirstStartSameDayAndNextDay) {
    TempDir dir;

    // First start on an empty directory: the record exists on disk as it is in memory.
    rapidjson::Document first = startAndReadRecord(dir.path(), kDay1);
    ASSERT_TRUE(first.IsObject());
    EXPECT_EQ(text(fileRecord(dir.path())), text(first));
    EXPECT_EQ(first["game_token"].GetInt(), 100);
    ASSERT_TRUE(first["game_scores"].HasMember("limit_15"));
    EXPECT_EQ(first["game_scores"]["limit_15"]["report"].GetDouble(), 0.0);

    // A game sets a best and today's best, and advances the games-played task.
    {
        DriverProcess drive({"--writable", dir.path(), "--clock", std::to_string(kDay1 + 60)});
        drive.ok("frames 30");
        drive.ok("start limit_15");
        drive.ok("frames 40");
        drive.ok("bot on");
        for (int i = 0; i < 60; ++i) {
            drive.ok("frames 60");
            if (std::string(drive.ok("state")["scene"].GetString()) == "main") break;
        }
        EXPECT_STREQ(drive.ok("state")["scene"].GetString(), "main");
        EXPECT_EQ(drive.quit(), 0);
    }
    rapidjson::Document played = fileRecord(dir.path());
    const double best = played["game_scores"]["limit_15"]["report"].GetDouble();
    EXPECT_GT(best, 0.0);
    EXPECT_EQ(played["game_scores"]["limit_15"]["daily_report"].GetDouble(), best);
    EXPECT_EQ(played["game_task"]["task_5"]["progress"].GetInt(), 1);

    // Later the same day: no reset.
    rapidjson::Document sameDay = startAndReadRecord(dir.path(), kDay1 + 3600);
    EXPECT_EQ(text(sameDay["game_scores"]), text(played["game_scores"]));
    EXPECT_EQ(text(sameDay["game_task"]), text(played["game_task"]));

    // The next day: today's bests and the tasks start again, the bests stay.
    rapidjson::Document nextDay = startAndReadRecord(dir.path(), kDay1 + 86400);
    EXPECT_EQ(nextDay["game_scores"]["limit_15"]["report"].GetDouble(), best);
    EXPECT_EQ(nextDay["game_scores"]["limit_15"]["daily_report"].GetDouble(), 0.0);
    EXPECT_EQ(nextDay["game_task"]["task_5"]["progress"].GetInt(), 0);
}
