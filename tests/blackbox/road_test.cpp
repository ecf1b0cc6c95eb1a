// The whole road a player takes, through the driver and the screens alone: the main page, the
// modes, a variant on the ring, a game, the result, play again, and home. The token badge shows
// the balance at every step.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "support/DriverProcess.h"
#include "support/DriverQueries.h"

using testsupport::DriverProcess;
using testsupport::registered;
using testsupport::shown;
using testsupport::TempDir;
using testsupport::textOf;

namespace {

void expectBadgeShowsTheBalance(DriverProcess& drive) {
    const int tokens = drive.ok("state")["tokens"].GetInt();
    EXPECT_EQ(textOf(drive, "token_badge/num"), std::to_string(tokens));
}

// Lets the bot play until the game is over and the main scene is back.
void playToTheEnd(DriverProcess& drive) {
    drive.ok("bot on");
    for (int i = 0; i < 40; ++i) {
        drive.ok("frames 30");
        if (std::string(drive.ok("state")["scene"].GetString()) == "main") break;
    }
    drive.ok("bot off");
    drive.ok("frames 90");  // the fade, then the result page comes in
}

}  // namespace

TEST(Road, FromTheMainPageThroughAGameAndBackHome) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000", "--seed", "4"});
    drive.ok("frames 60");
    // the first start of the day greets with the sign-in; its coins fly into the badge
    ASSERT_TRUE(shown(drive, "day_sign/ok_btn"));
    drive.ok("tap-node day_sign/ok_btn");
    drive.ok("frames 300");
    EXPECT_FALSE(registered(drive, 600));
    EXPECT_EQ(drive.ok("state")["tokens"].GetInt(), 200);
    ASSERT_TRUE(shown(drive, "startBtn"));
    expectBadgeShowsTheBalance(drive);

    drive.ok("tap-node startBtn");
    drive.ok("frames 60");
    ASSERT_TRUE(shown(drive, "stage_Classic/Panel"));

    drive.ok("tap-node stage_Classic/Panel");  // three variants: the ring opens
    drive.ok("frames 40");
    ASSERT_TRUE(shown(drive, "classic_50"));
    drive.ok("tap-node classic_50");
    drive.ok("frames 60");
    rapidjson::Document state = drive.ok("state");
    EXPECT_STREQ(state["scene"].GetString(), "play");
    EXPECT_STREQ(state["gameId"].GetString(), "classic_50");
    const int before = state["tokens"].GetInt();

    playToTheEnd(drive);
    ASSERT_TRUE(registered(drive, 1400)) << "no result page";
    const std::string score = textOf(drive, "result/current_score");
    ASSERT_FALSE(score.empty());
    EXPECT_EQ(score.back(), 's');
    EXPECT_EQ(textOf(drive, "token_add/add_num"), "+50");
    EXPECT_EQ(drive.ok("state")["tokens"].GetInt(), before + 50);
    expectBadgeShowsTheBalance(drive);

    drive.ok("tap-node result/start_again_btn");
    drive.ok("frames 60");
    state = drive.ok("state");
    EXPECT_STREQ(state["scene"].GetString(), "play");
    EXPECT_STREQ(state["gameId"].GetString(), "classic_50");
    playToTheEnd(drive);
    ASSERT_TRUE(registered(drive, 1400));
    EXPECT_EQ(drive.ok("state")["tokens"].GetInt(), before + 100);
    expectBadgeShowsTheBalance(drive);

    drive.ok("tap-node result/back_btn");
    drive.ok("frames 60");
    EXPECT_FALSE(registered(drive, 1400));
    EXPECT_STREQ(drive.ok("state")["scene"].GetString(), "main");
    EXPECT_EQ(drive.quit(), 0);
}
