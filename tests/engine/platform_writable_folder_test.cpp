// The writable folder while the game runs: deleted, it is made again at the next save; turned
// into another folder (a link swapped in, a folder put in its place), it is never written to,
// so another player's record there stays as it was. And one game per folder: its lock.

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"

#include "platform_temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mv;
using platform_test::readText;
using platform_test::TempDir;
using platform_test::writeText;
namespace fs = std::filesystem;

namespace {

class WritableFolder : public ::testing::Test {
protected:
    void SetUp() override { saved_ = FileUtils::getInstance().getWritablePath(); }
    void TearDown() override {
        if (!saved_.empty()) FileUtils::getInstance().setWritablePath(saved_);
    }
    bool save(const std::string& folder, const std::string& text, std::string* error) {
        return writeFileAtomically(folder + "/report_new.json", text.data(), text.size(),
                                   std::string(), error);
    }
    TempDir dir_;

private:
    std::string saved_;
};

bool logged(const std::string& part) {
    for (const std::string& line : takeLogLines()) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

// Deleted with its parents while the game runs: the next save makes it all again and writes.
TEST_F(WritableFolder, AFolderDeletedWhileTheGameRunsIsMadeAgainAtTheNextSave) {
    const std::string folder = dir_.file("home/share/miravel");
    FileUtils& files = FileUtils::getInstance();
    ASSERT_TRUE(files.setWritablePath(folder));
    std::string error;
    ASSERT_TRUE(save(folder, "first", &error)) << error;
    fs::remove_all(dir_.file("home"));
    takeLogLines();
    ASSERT_TRUE(save(folder, "kept", &error)) << error;
    EXPECT_EQ(readText(folder + "/report_new.json"), "kept");
    EXPECT_TRUE(logged(folder + " was gone"));
    // The folder made again is the game's own from then on.
    ASSERT_TRUE(save(folder, "again", &error)) << error;
    EXPECT_EQ(readText(folder + "/report_new.json"), "again");
}

// A folder that is a link when the game starts is the player's choice and written through;
// what the path names later must be that same folder.
TEST_F(WritableFolder, APathThatNowNamesAnotherFolderIsNeverWrittenTo) {
    struct Case {
        const char* what;
        bool linkAtStart;                                // the path is a link to "real"
        std::function<void(const std::string&)> change;  // done to the path while it runs
        bool written;
        const char* otherRecord = "other/report_new.json";  // where the other record is then
    } cases[] = {
        {"unchanged", false, [](const std::string&) {}, true},
        {"a link at start, unchanged", true, [](const std::string&) {}, true},
        {"swapped for a link to another folder", false,
         [&](const std::string& p) {
             fs::remove_all(p);
             fs::create_directory_symlink(dir_.file("other"), p);
         },
         false},
        {"a link turned to another folder", true,
         [&](const std::string& p) {
             fs::remove(p);
             fs::create_directory_symlink(dir_.file("other"), p);
         },
         false},
        {"another folder put in its place", false,
         [&](const std::string& p) {
             fs::rename(p, dir_.file("moved"));
             fs::rename(dir_.file("other"), p);
         },
         false, "game/report_new.json"},
        {"a file put in its place", false,
         [](const std::string& p) {
             fs::remove_all(p);
             writeText(p, "not a folder");
         },
         false},
        {"a link to a folder that is gone", true,
         [&](const std::string&) { fs::remove_all(dir_.file("real")); }, false},
    };
    FileUtils& files = FileUtils::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* d : {"game", "real", "other", "moved"}) fs::remove_all(dir_.file(d));
        const std::string path = dir_.file("game");
        writeText(dir_.file("other/report_new.json"), "another player's record");
        fs::create_directories(dir_.file("real"));
        if (c.linkAtStart) fs::create_directory_symlink(dir_.file("real"), path);
        ASSERT_TRUE(files.setWritablePath(path));
        std::string error;
        ASSERT_TRUE(save(path, "mine", &error)) << error;
        c.change(path);
        error.clear();
        EXPECT_EQ(save(path, "mine, later", &error), c.written) << error;
        EXPECT_EQ(readText(dir_.file(c.otherRecord)), "another player's record");
        if (c.written) {
            EXPECT_EQ(readText(path + "/report_new.json"), "mine, later");
        } else {
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_NE(error.find("nothing is written there"), std::string::npos) << error;
        }
    }
}

// Files outside the writable folder are the caller's business: a swapped folder stops only
// the files directly in it.
TEST_F(WritableFolder, OnlyFilesDirectlyInTheFolderAreChecked) {
    FileUtils& files = FileUtils::getInstance();
    ASSERT_TRUE(files.setWritablePath(dir_.file("game")));
    EXPECT_TRUE(files.isInWritablePath(dir_.file("game/report_new.json")));
    EXPECT_FALSE(files.isInWritablePath(dir_.file("game/sub/file")));
    EXPECT_FALSE(files.isInWritablePath(dir_.file("gamer/report_new.json")));
    EXPECT_FALSE(files.isInWritablePath(dir_.file("game/")));
}

// The lock is held by the process: another process cannot take it while this one lives, and
// taking it writes nothing but an empty lock file.
TEST_F(WritableFolder, TheFolderLockKeepsOutAnotherProcess) {
    FileUtils& files = FileUtils::getInstance();
    ASSERT_TRUE(files.setWritablePath(dir_.file("game")));
    ASSERT_EQ(files.lockWritablePath(), FileUtils::FolderLock::Taken);
    EXPECT_EQ(files.lockWritablePath(), FileUtils::FolderLock::Taken);  // held already
    const std::string lockFile = dir_.file("game/") + FileUtils::kLockFileName;
    EXPECT_EQ(fs::file_size(lockFile), 0u);
    auto otherProcessCanLock = [&] {
        pid_t pid = fork();
        if (pid == 0) {
            int fd = ::open(lockFile.c_str(), O_RDONLY);
            _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(otherProcessCanLock());
    // Moving to another folder lets the first one go.
    ASSERT_TRUE(files.setWritablePath(dir_.file("elsewhere")));
    EXPECT_TRUE(otherProcessCanLock());
}
