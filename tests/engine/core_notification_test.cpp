// The notification centre: synchronous delivery and observers that come and go during a post.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/BoolValue.h"
#include "engine/event/NotificationCenter.h"

using namespace mv;

namespace {

// An observer that unhooks itself when it dies, as the game's screens do.
struct Observer {
    Observer(std::vector<std::string>& log, const std::string& name) : log(log), name(name) {
        // The object's address is the registration key and the lambda holds this, so an Observer
        // must stay at one address while registered. Inside the lambda, this-> is needed because
        // the constructor's parameters hide the members.
        NotificationCenter::getInstance()->addObserver(
            this, "POST_X", [this](Ref*) { this->log.push_back(this->name); });
    }
    // Without this the centre would keep a lambda pointing at a dead object.
    ~Observer() { NotificationCenter::getInstance()->removeAllObservers(this); }
    // A reference, so the test's log must outlive the observer.
    std::vector<std::string>& log;
    std::string name;
};

// The centre is one instance shared by all the tests, so an observer left behind would hear the
// posts of the next one. TearDown therefore demands that a test has removed whatever it added.
class NotificationTest : public ::testing::Test {
protected:
    NotificationCenter* center = NotificationCenter::getInstance();
    void TearDown() override { EXPECT_EQ(center->observerCount(), 0u); }
};

}  // namespace

TEST_F(NotificationTest, AnObserverDestroyedDuringAPostIsNeverCalled) {
    std::vector<std::string> log;
    auto* second = new Observer(log, "second");
    int token = 0;
    center->addObserver(&token, "POST_X", [&](Ref*) {
        log.push_back("first");
        // The destructor unregisters second while the post is still under way, so the post must
        // notice and skip it.
        delete second;
        // The callback runs again in the second post, where deleting null does nothing.
        second = nullptr;
    });
    // Re-register the second after the first, so it comes later in the post.
    center->removeAllObservers(second);
    // Writes to the test's log and not through the object, so a wrong call would appear as an
    // extra entry.
    center->addObserver(second, "POST_X", [&log](Ref*) { log.push_back("second"); });
    center->postNotification("POST_X");
    center->postNotification("POST_X");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
    center->removeAllObservers(&token);
}

TEST_F(NotificationTest, ObserversAddedDuringAPostHearTheNextOne) {
    std::vector<std::string> log;
    std::unique_ptr<Observer> late;
    int token = 0;
    center->addObserver(&token, "POST_X", [&](Ref*) {
        // The constructor registers during the first post, which must not reach it. The second
        // post then logs first and late, in order of arrival.
        if (!late) late = std::make_unique<Observer>(log, "late");
        log.push_back("first");
    });
    center->postNotification("POST_X");
    center->postNotification("POST_X");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "late"}));
    center->removeAllObservers(&token);
    late.reset();
}

TEST_F(NotificationTest, OnlyTheNamedObserversHearAndTheObjectArrives) {
    int token = 0;
    std::vector<bool> seen;
    center->addObserver(&token, "POST_SHOW_SCENE", [&](Ref* o) {
        auto* box = dynamic_cast<BoolValue*>(o);
        // A failed ASSERT returns from the lambda only, and it compiles there because the lambda
        // returns void.
        ASSERT_NE(box, nullptr);
        seen.push_back(box->getValue());
    });
    int other = 0;
    center->addObserver(&token, "POST_OTHER", [&](Ref*) { ++other; });
    center->postNotification("POST_SHOW_SCENE", BoolValue::create(false));
    center->postNotification("POST_SHOW_SCENE", BoolValue::create(true));
    // Removes one name and leaves POST_OTHER registered under the same key, so the third post goes
    // unheard.
    center->removeObserver(&token, "POST_SHOW_SCENE");
    center->postNotification("POST_SHOW_SCENE", BoolValue::create(true));
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(center->hasObserver(&token, "POST_OTHER"));
    center->removeAllObservers(&token);
    // No frames run in this fixture, so the pool is emptied by hand.
    AutoreleasePool::current().drain();
}

TEST_F(NotificationTest, AddingTheSameNameTwiceReplacesTheCallbackEvenWhileItRuns) {
    int token = 0;
    std::vector<int> calls;
    center->addObserver(&token, "POST_X", [&](Ref*) {
        calls.push_back(1);
        // Replaces the callback that is executing, so the centre must keep the old one whole until
        // it returns. The new one waits for the next post, giving 1 and then 2.
        center->addObserver(&token, "POST_X", [&](Ref*) { calls.push_back(2); });
    });
    center->postNotification("POST_X");
    center->postNotification("POST_X");
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // Observer and name together form the key, so the second add replaces and does not append.
    EXPECT_EQ(center->observerCount(), 1u);
    center->removeAllObservers(&token);
}
