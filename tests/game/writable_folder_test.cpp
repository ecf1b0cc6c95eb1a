// The player's folder changing under a running game: deleted, the next change saves the record
// and the settings whole into a folder made again; swapped for a link to another folder, the
// other folder's record is left alone and the saves report failure. And a record with bytes
// that are no UTF-8 is saved as valid JSON.

#include "controller_env.h"

#include "engine/platform/SettingsStore.h"

#include <rapidjson/document.h>

#include <filesystem>

using namespace controller_test;
using mv::json::getInt;
namespace fs = std::filesystem;

namespace {

class WritableFolderGame : public ControllerTest {
protected:
    void TearDown() override {
        std::error_code ec;
        if (fs::is_symlink(dir_)) {
            fs::remove(dir_, ec);
            fs::rename(dir_ + ".mine", dir_, ec);
        }
        fs::remove_all(dir_ + ".other", ec);
        ControllerTest::TearDown();
    }
    std::string recordPath() const { return dir_ + "/" + GameController::kRecordFileName; }
    mv::json::Document onDisk(const std::string& path) {
        mv::json::Document d;
        mv::json::parse(d, readFile(path));
        return d;
    }
};

}  // namespace

TEST_F(WritableFolderGame, DeletedWhileRunningTheNextChangeSavesEverything) {
    GameController* gc = boot();
    gc->addToken(5);
    ASSERT_TRUE(mv::SettingsStore::getInstance().setIntegerForKey("window_x", 40));
    const int tokens = gc->getToken();
    fs::remove_all(dir_);
    gc->addToken(1);
    EXPECT_EQ(getInt(onDisk(recordPath()), "game_token"), tokens + 1);
    // The whole record is there, not only what changed.
    EXPECT_TRUE(mv::json::getBool(onDisk(recordPath()), "is_used"));
    EXPECT_TRUE(mv::SettingsStore::getInstance().setIntegerForKey("window_y", 50));
    const mv::json::Document settings = onDisk(dir_ + "/settings.json");
    EXPECT_EQ(getInt(settings, "window_x"), 40);
    EXPECT_EQ(getInt(settings, "window_y"), 50);
}

TEST_F(WritableFolderGame, SwappedForALinkToAnotherFolderItsRecordIsLeftAlone) {
    GameController* gc = boot();
    gc->addToken(5);
    const std::string other = dir_ + ".other";
    fs::create_directories(other);
    writeFile(other + "/report_new.json", "{\"is_used\":true,\"game_token\":999}");
    writeFile(other + "/settings.json", "{\"window_x\":1}");
    fs::rename(dir_, dir_ + ".mine");
    fs::create_directory_symlink(other, dir_);
    mv::takeLogLines();
    gc->addToken(1);
    EXPECT_FALSE(gc->saveReport());  // the failure reaches the caller
    EXPECT_FALSE(mv::SettingsStore::getInstance().setIntegerForKey("window_x", 40));
    EXPECT_EQ(readFile(other + "/report_new.json"), "{\"is_used\":true,\"game_token\":999}");
    EXPECT_EQ(readFile(other + "/settings.json"), "{\"window_x\":1}");
    for (const auto& e : fs::directory_iterator(other)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "report_new.json" || name == "settings.json") << name;
    }
    bool named = false;
    for (const std::string& line : mv::takeLogLines()) {
        named = named || line.find("nothing is written there") != std::string::npos;
    }
    EXPECT_TRUE(named);
    EXPECT_EQ(gc->getToken(), 106);  // memory goes on
}

// Bytes that are no UTF-8 in a record (damage, or an older writer) go back to disk as U+FFFD:
// the saved file is JSON a strict reader takes.
TEST_F(WritableFolderGame, ARecordWithBytesThatAreNoUtf8IsSavedAsValidJson) {
    boot();
    std::string record = readFile(recordPath());
    ASSERT_EQ(record.back(), '}');
    record.insert(record.size() - 1, ",\"note\":\"a\xFF\xC0\x80z\",\"\xED\xA0\x80\":1");
    writeFile(recordPath(), record);
    GameController* gc = boot();
    gc->addToken(1);
    const std::string saved = readFile(recordPath());
    rapidjson::Document strict;
    strict.Parse<rapidjson::kParseValidateEncodingFlag>(saved.data(), saved.size());
    ASSERT_FALSE(strict.HasParseError()) << saved;
    EXPECT_STREQ(strict["note"].GetString(), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz");
    EXPECT_EQ(getInt(strict, "game_token"), 101);
}
