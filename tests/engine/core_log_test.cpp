// The log's ring of recent lines: bounded however long the game runs, newest lines kept.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

size_t bytesOf(const std::vector<std::string>& lines) {
    return std::accumulate(lines.begin(), lines.end(), size_t{0},
                           [](size_t n, const std::string& l) { return n + l.size(); });
}

class LogRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        mv::setLogEcho(false);
        mv::takeLogLines();
    }
    void TearDown() override { mv::setLogEcho(true); }
};

TEST_F(LogRingTest, ALongSessionKeepsASmallFixedAmountAndTheNewestLines) {
    const std::string body(200, 'x');
    for (int i = 0; i < 20000; ++i) mv::log("line %d %s", i, body.c_str());
    const std::vector<std::string> kept = mv::peekLogLines();
    EXPECT_LE(bytesOf(kept), 256u * 1024u);
    EXPECT_LE(kept.size(), 2048u);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().rfind("line 19999 ", 0), 0u);

    // What was not taken yet is what is still kept, newest last, and taking empties it.
    const std::vector<std::string> taken = mv::takeLogLines();
    EXPECT_EQ(taken, kept);
    EXPECT_TRUE(mv::takeLogLines().empty());
    mv::log("after");
    EXPECT_EQ(mv::takeLogLines(), std::vector<std::string>{"after"});
    EXPECT_EQ(mv::peekLogLines().back(), "after");  // taking leaves the history
}

TEST_F(LogRingTest, AHugeLineIsKeptCutAndDoesNotPushOutTheRest) {
    mv::log("before");
    const std::string huge(1 << 20, 'r');
    mv::log("%s", huge.c_str());
    const std::vector<std::string> taken = mv::takeLogLines();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], "before");
    EXPECT_EQ(taken[1].size(), 4096u);
    EXPECT_EQ(taken[1], huge.substr(0, 4096));
}

}  // namespace
