// What the player sees when the record cannot be saved: a line on the main page while the
// writable folder is read-only or full, gone once a save works again. The folder is a small
// tmpfs of the test's own; where none can be mounted (no root) the tests are skipped.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <memory>
#include <string>

#include <sys/mount.h>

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

class SmallDisk {
public:
    SmallDisk(const std::string& dir, const char* options) : dir_(dir), options_(options) {
        std::filesystem::create_directories(dir);
        mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool readOnly(bool on) {
        return ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0),
                       options_) == 0;
    }

private:
    std::string dir_;
    const char* options_;
    bool mounted_ = false;
};

int tokens(DriverProcess& drive) {
    return drive.ok("state")["tokens"].GetInt();
}

// Lets the reward popup fly in and go.
void letTheCoinsLand(DriverProcess& drive) {
    for (int i = 0; i < 20 && registered(drive, 600); ++i) drive.ok("frames 30");
    drive.ok("frames 30");
}

}  // namespace

// The sign-in is paid while the folder is read-only: the save fails and the main page says so.
// Writable again, the next save (a free gift) works and the line goes. The balance was right in
// memory all along, and what the disk holds at the end is all of it.
TEST(SaveWarning, AReadOnlyFolderShowsTheLineUntilASaveWorksAgain) {
    TempDir dir;
    const std::string disk = dir.path() + "/disk";
    SmallDisk tmpfs(disk, "size=256k");
    if (!tmpfs.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    std::unique_ptr<DriverProcess> drive(new DriverProcess(
        {"--writable", disk, "--clock", std::to_string(kDayStart + 3600), "--seed", "3"}));
    drive->ok("frames 40");
    ASSERT_TRUE(registered(*drive, 900));  // the day's sign-in waits
    EXPECT_FALSE(shown(*drive, "main_page/save_warning"));

    ASSERT_TRUE(tmpfs.readOnly(true));
    drive->ok("tap-node day_sign/ok_btn");
    letTheCoinsLand(*drive);
    EXPECT_EQ(tokens(*drive), 200);
    EXPECT_TRUE(shown(*drive, "main_page/save_warning"));
    EXPECT_EQ(textOf(*drive, "main_page/save_warning"), "Progress is not being saved");

    ASSERT_TRUE(tmpfs.readOnly(false));
    drive->ok("clock advance 700");
    drive->ok("tap-node token_badge/btn_token");
    drive->ok("frames 30");
    drive->ok("tap-node free_gift/free_gift_btn");
    letTheCoinsLand(*drive);
    EXPECT_EQ(tokens(*drive), 400);
    EXPECT_FALSE(shown(*drive, "main_page/save_warning"));
    rapidjson::Document record = drive->ok("record");
    EXPECT_EQ(record["record"]["game_token"].GetInt(), 400);
    EXPECT_EQ(drive->quit(), 0);

    // A new start reads everything back: the sign-in that failed to save went with the gift.
    DriverProcess again(
        {"--writable", disk, "--clock", std::to_string(kDayStart + 4400), "--seed", "3"});
    again.ok("frames 40");
    EXPECT_EQ(tokens(again), 400);
    EXPECT_FALSE(registered(again, 900));
    EXPECT_FALSE(shown(again, "main_page/save_warning"));
    EXPECT_EQ(again.quit(), 0);
}
