/*
 * Exercises services that hold process-wide state: a settings store in the writable directory, a
 * clock that can be set, the device language, and a bridge between game and host code. Since that
 * state outlives a test, each test puts back or clears what it changed. The settings tests write
 * values, make the store read its file again and then compare, so they check the file and not just
 * memory. The bridge tests swap in lambdas and a fake host to see who is called, and when.
 */
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/SettingsStore.h"

#include "platform_temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

using namespace mv;
using platform_test::readText;
using platform_test::TempDir;
using platform_test::writeText;

namespace {

// Gives each test its own writable directory. TearDown runs before the members are destroyed, so a
// saved path is back in place before dir_ deletes its directory.
class WritableDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = FileUtils::getInstance().getWritablePath();
        // A fatal failure here makes GoogleTest skip the test body, so no test writes settings
        // into the previous directory.
        ASSERT_TRUE(FileUtils::getInstance().setWritablePath(dir_.path()));
    }
    void TearDown() override {
        if (!saved_.empty()) FileUtils::getInstance().setWritablePath(saved_);
    }
    // Another directory and back makes the store read its file again.
    void reloadStore() {
        TempDir other;
        FileUtils::getInstance().setWritablePath(other.path());
        // The store has to be used while the other directory is current; the key does not matter
        // and the answer is ignored.
        SettingsStore::getInstance().hasKey("x");
        FileUtils::getInstance().setWritablePath(dir_.path());
    }
    TempDir dir_;
    std::string saved_;
};

}  // namespace

TEST_F(WritableDirTest, SettingsKeepTypedValuesAcrossReloads) {
    SettingsStore& s = SettingsStore::getInstance();
    EXPECT_TRUE(s.setIntegerForKey("reset_report", 3832));
    EXPECT_TRUE(s.setInt64ForKey("sign_9000000000", 7));
    EXPECT_TRUE(s.setDoubleForKey("volume", 0.25));
    EXPECT_TRUE(s.setBoolForKey("can_post", true));
    // Bytes beyond ASCII and double quotes must come back from the file unchanged.
    EXPECT_TRUE(s.setStringForKey("name", "\xe4\xb8\xad \"q\""));
    EXPECT_TRUE(s.setIntegerForKey("reset_report", 3833));  // a rewrite replaces
    reloadStore();
    EXPECT_EQ(s.getIntegerForKey("reset_report"), 3833);
    EXPECT_EQ(s.getInt64ForKey("sign_9000000000"), 7);
    EXPECT_DOUBLE_EQ(s.getDoubleForKey("volume"), 0.25);
    EXPECT_TRUE(s.getBoolForKey("can_post"));
    EXPECT_EQ(s.getStringForKey("name"), "\xe4\xb8\xad \"q\"");
    // Missing keys and values of another kind read as the default.
    EXPECT_EQ(s.getIntegerForKey("never", 5), 5);
    // No conversion between kinds: the stored 3833 does not count as true, and the stored true
    // does not become text.
    EXPECT_EQ(s.getBoolForKey("reset_report", false), false);
    EXPECT_EQ(s.getStringForKey("can_post", "d"), "d");
    EXPECT_TRUE(s.deleteKey("volume"));
    // Reloading after the delete shows that the key has left the file as well as memory.
    reloadStore();
    EXPECT_FALSE(s.hasKey("volume"));
    json::Document all;
    ASSERT_TRUE(json::parse(all, s.allValuesJson()));
    EXPECT_EQ(json::getInt(all, "reset_report"), 3833);
}

TEST_F(WritableDirTest, DamagedSettingsFileIsKeptAsideAndAFreshStoreStarts) {
    std::string path = dir_.file(SettingsStore::kFileName);
    // Three kinds of damage: a cut-off object, valid JSON whose root is an array, and bytes that
    // are not JSON at all.
    for (const char* damaged : {"{\"a\":1", "[1,2]", "\x01\x02garbage"}) {
        SCOPED_TRACE(damaged);
        writeText(path, damaged);
        reloadStore();
        // Drops earlier log lines so the search below sees only this round's. The store meets the
        // damaged file at the hasKey call that follows, not inside reloadStore, so the message is
        // still to come.
        takeLogLines();
        SettingsStore& s = SettingsStore::getInstance();
        EXPECT_FALSE(s.hasKey("a"));
        bool logged = false;
        for (const std::string& line : takeLogLines()) {
            logged = logged || line.find("kept as") != std::string::npos;
        }
        EXPECT_TRUE(logged);
        EXPECT_TRUE(s.setIntegerForKey("a", 2));
        // The whole text is compared: the new file holds only the new key, and it is on disk as
        // soon as the setter returns.
        EXPECT_EQ(readText(path), "{\"a\":2}");
    }
    int asideCount = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
        if (e.path().filename().string().find(".damaged-") != std::string::npos) ++asideCount;
    }
    // One file for each round, so a later damaged file must not overwrite one kept earlier.
    EXPECT_EQ(asideCount, 3);
}

TEST(PlatformClock, SetAndAdvanceAre64Bit) {
    Clock::set(4102444800LL);  // 2100-01-01, past the 32-bit limit
    EXPECT_EQ(Clock::now(), 4102444800LL);
    Clock::advance(86400);
    EXPECT_EQ(Clock::now(), 4102531200LL);
    // Back to real time so that later tests do not inherit the set clock.
    Clock::useRealTime();
    EXPECT_FALSE(Clock::isSet());
    EXPECT_GT(Clock::now(), 1700000000LL);
}

TEST(PlatformDeviceLanguage, ReadsTheLocaleEnvironmentInOrder) {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // An empty optional means the variable was unset, which differs from set but empty, so each
    // can be restored exactly. The text is copied because setenv and unsetenv may invalidate the
    // pointer from getenv.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* v = getenv(vars[i])) saved[i] = v;
    }
    // A null entry unsets the variable; "" sets it to empty, which is passed over. In the third
    // row LC_ALL is empty, so LC_MESSAGES "fr_FR.UTF-8" decides and gives "fr", although LANG says
    // zh_CN. "C", "POSIX" and no variable at all give "en".
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* code;
    } cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh"}, {"ja_JP.UTF-8", "fr_FR", "zh_CN", "ja"},
        {"", "fr_FR.UTF-8", "zh_CN", "fr"},      {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "en"},       {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "EN_us", "en"},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(vars[i], values[i], 1);
            else
                unsetenv(vars[i]);
        }
        EXPECT_EQ(deviceLanguage(), c.code) << (c.lang ? c.lang : "(none)");
    }
    // The last row left an environment that reads as "en", so "zh" can come only from the
    // override.
    setDeviceLanguageOverride("zh");
    EXPECT_EQ(deviceLanguage(), "zh");
    setDeviceLanguageOverride("");
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            setenv(vars[i], saved[i]->c_str(), 1);
        else
            unsetenv(vars[i]);
    }
}

TEST(PlatformHostBridge, MethodsByNameAndSignatureAndEntryPointsThroughThePoster) {
    HostBridge& bridge = HostBridge::getInstance();
    // The bridge is a singleton, so registrations left by other tests are cleared first.
    bridge.unregisterAll();
    std::vector<int64_t> got;
    bridge.registerMethod("showVideoStatic", "(I)V",
                          [&](const std::vector<int64_t>& a) { got = a; });
    EXPECT_TRUE(bridge.hasMethod("showVideoStatic", "(I)V"));
    EXPECT_FALSE(bridge.hasMethod("showVideoStatic", "()V"));
    EXPECT_FALSE(bridge.callMethod("showBannerStatic", "()V"));
    EXPECT_TRUE(bridge.callMethod("showVideoStatic", "(I)V", {1}));
    EXPECT_EQ(got, std::vector<int64_t>{1});

    std::vector<std::function<void()>> queued;
    // The poster only queues the work, which lets the test choose when the game thread's turn
    // comes.
    bridge.setGameThreadPoster([&](std::function<void()> f) { queued.push_back(std::move(f)); });
    std::string received;
    bridge.registerEntryPoint("reward", [&](const std::string& a) { received = a; });
    EXPECT_FALSE(bridge.callEntryPoint("missing", ""));
    EXPECT_TRUE(bridge.callEntryPoint("reward", "arg"));
    EXPECT_EQ(received, "");  // not yet: it waits for the game thread
    ASSERT_EQ(queued.size(), 1u);
    queued[0]();
    EXPECT_EQ(received, "arg");
    // The poster and the handlers capture locals by reference while the bridge outlives the test,
    // so they are detached before those locals go.
    bridge.setGameThreadPoster(nullptr);
    bridge.registerEntryPoint("reward", nullptr);
    bridge.unregisterAll();
}

// A host whose methods are looked up at the call (a Java host): asked only for what the table
// does not have, and gone with unregisterAll.
TEST(PlatformHostBridge, MethodsMissingFromTheTableComeFromTheHostBackend) {
    struct FakeHost : HostMethods {
        std::vector<std::string> calls;
        bool hasMethod(const std::string& name, const std::string& sig) override {
            return name == "showVideoStatic" && sig == "(I)V";
        }
        bool callMethod(const std::string& name, const std::string& sig,
                        const std::vector<int64_t>& args) override {
            // Records every request, refused ones too, as name, signature and first argument, such
            // as "showVideoStatic(I)V1".
            calls.push_back(name + sig + (args.empty() ? "" : std::to_string(args[0])));
            return hasMethod(name, sig);
        }
    };
    HostBridge& bridge = HostBridge::getInstance();
    bridge.unregisterAll();
    auto host = std::make_shared<FakeHost>();
    bridge.setHostMethods(host);
    bool tableCalled = false;
    bridge.registerMethod("showInstlStatic", "()V",
                          [&](const std::vector<int64_t>&) { tableCalled = true; });

    EXPECT_TRUE(bridge.hasMethod("showVideoStatic", "(I)V"));
    EXPECT_TRUE(bridge.hasMethod("showInstlStatic", "()V"));
    EXPECT_FALSE(bridge.hasMethod("showBannerStatic", "()V"));
    EXPECT_TRUE(bridge.callMethod("showVideoStatic", "(I)V", {1}));
    EXPECT_FALSE(bridge.callMethod("showBannerStatic", "()V"));
    EXPECT_TRUE(bridge.callMethod("showInstlStatic", "()V"));
    EXPECT_TRUE(tableCalled);
    // showInstlStatic is absent because the table answered it; the refused showBannerStatic call
    // still reached the host.
    EXPECT_EQ(host->calls,
              (std::vector<std::string>{"showVideoStatic(I)V1", "showBannerStatic()V"}));

    bridge.unregisterAll();
    EXPECT_FALSE(bridge.hasMethod("showVideoStatic", "(I)V"));
    EXPECT_FALSE(bridge.callMethod("showVideoStatic", "(I)V", {1}));
}
