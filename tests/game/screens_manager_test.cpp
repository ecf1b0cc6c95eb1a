// The screen manager and the screen base: registry keys, reuse, the full-page announcements,
// closing in front, dialogs by type, taking others down with or without animation, and the
// animation protocol of "show", "idel", "close" and the "remove_game" event frame.

#include <gtest/gtest.h>

#include "screens_env.h"

namespace {

using screens_test::CountingScreen;
using screens_test::DialogScreen;
using screens_test::RewardScreen;

class ScreenManagerTest : public screens_test::ScreensTest {};

TEST_F(ScreenManagerTest, ShowingARegisteredScreenAgainReusesIt) {
    useCounting(GAME_UI_SETTING, "screen_full.csb");
    UI_Base* first = ui->showUI(GAME_UI_SETTING, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), 1500);
    EXPECT_EQ(first->getType(), GAME_UI_SETTING);
    EXPECT_EQ(first->getParent(), scene);
    frames(20);  // "show" ran out, the idle loop runs
    auto* s = registered(1500);
    EXPECT_EQ(s->idles, 1);
    EXPECT_EQ(s->getTimeline()->getCurrentAnimation(), "idel");

    UI_Base* second = ui->showUI(GAME_UI_SETTING, true);
    EXPECT_EQ(second, first);
    // Reuse skips initUI and updateUI but is not silent: "show" starts over from the idle loop and
    // a second show:false is posted.
    EXPECT_EQ(s->updates, 1);  // filled once, when it was built
    EXPECT_EQ(s->inits, 1);
    EXPECT_EQ(s->getTimeline()->getCurrentAnimation(), "show");
    EXPECT_EQ(shows, (std::vector<std::string>{"show:false", "show:false"}));
    EXPECT_EQ(keys(), (std::vector<int>{1500}));
}

TEST_F(ScreenManagerTest, ClosingAFullPageThatIsNotOpenStillAnnouncesIt) {
    useCounting(GAME_UI_SETTING, "screen_full.csb");
    ui->showUI(GAME_UI_SETTING, true);
    shows.clear();
    // GAME_UI_SONGS was not opened in this test, yet its close posts show:true; the registered
    // setting page is left alone.
    ui->closeUI(GAME_UI_SONGS, 0);
    ui->closeUI(GAME_UI_THEME, 0);  // not a full page: nothing at all
    EXPECT_EQ(shows, (std::vector<std::string>{"show:true"}));
    EXPECT_EQ(keys(), (std::vector<int>{1500}));
}

TEST_F(ScreenManagerTest, ClosingMovesTheScreenToTheFrontAndRemovesItAfterItsAnimation) {
    useCounting(GAME_UI_SETTING, "screen_full.csb");
    useCounting(GAME_UI_THEME, "screen_bare.csb");
    UI_Base* s = ui->showUI(GAME_UI_SETTING, true);
    frames(15);
    ui->closeUI(GAME_UI_SETTING, 0);
    // The close has two halves: at once the screen is raised to order 1000 and its key is dropped,
    // while the node stays in the scene until "close" has run out.
    EXPECT_EQ(s->getLocalZOrder(), 1000);
    EXPECT_TRUE(keys().empty());
    ui->showUI(GAME_UI_THEME, true);  // opened in the same frame: stays behind the closing one
    EXPECT_EQ(s->getParent(), scene);
    EXPECT_EQ(s->getTimeline()->getCurrentAnimation(), "close");
    // The theme screen was added later but has the lower order, so the closing screen is still the
    // last child and is drawn on top.
    EXPECT_EQ(scene->getChildren().back(), s);
    EXPECT_EQ(shows.back(), "show:true");
    // The scene's reference goes away with the removal; this one keeps the pointer valid for the
    // getParent check.
    mv::RefPtr<UI_Base> watch(s);
    frames(11);
    EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(ScreenManagerTest, ScreenWithoutAnimationsIdlesAndLeavesAtOnce) {
    useCounting(GAME_UI_THEME, "screen_bare.csb");
    UI_Base* s = ui->showUI(GAME_UI_THEME, true);
    // No frame has run yet: without a "show" animation to wait for, the idle step is reached
    // inside showUI.
    EXPECT_EQ(registered(500)->idles, 1);
    mv::RefPtr<UI_Base> watch(s);
    ui->closeUI(GAME_UI_THEME, 0);
    EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(ScreenManagerTest, RemovingAnUnattachedScreenOnlyForgetsIt) {
    useCounting(GAME_UI_THEME, "screen_full.csb");
    UI_Base* s = ui->createUI(GAME_UI_THEME, 0);
    ASSERT_NE(s, nullptr);
    mv::RefPtr<UI_Base> watch(s);
    // With no parent there is nothing to animate away, so the key is dropped without the "close"
    // animation and the raise to order 1000 that closeUI gives an attached screen.
    ui->removeUI(GAME_UI_THEME, 0);
    EXPECT_TRUE(keys().empty());
    EXPECT_FALSE(s->getTimeline()->isPlaying());  // its close step never ran
    EXPECT_EQ(s->getLocalZOrder(), 0);
}

TEST_F(ScreenManagerTest, AfterCleanAllAShowBuildsANewInstance) {
    useCounting(GAME_UI_SETTING, "screen_full.csb");
    UI_Base* old = ui->showUI(GAME_UI_SETTING, true);
    // cleanAllUI empties the registry without detaching nodes, so the next show finds no entry to
    // reuse and builds a second screen beside the first.
    ui->cleanAllUI();
    EXPECT_TRUE(keys().empty());
    UI_Base* fresh = ui->showUI(GAME_UI_SETTING, true);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(old->getParent(), scene);  // the old one is still on screen, only forgotten
    EXPECT_EQ(registered(1500), fresh);
}

TEST_F(ScreenManagerTest, KeepOthersFalseTakesTheOthersDown) {
    useCounting(GAME_UI_SETTING, "screen_full.csb");
    useCounting(GAME_UI_THEME, "screen_full.csb");
    useCounting(GAME_UI_TASK, "screen_full.csb");
    // Both passes use the same ids, so the first must leave no key and no screen behind; removing
    // c at the end of the body sees to that.
    for (bool toParent : {false, true}) {
        SCOPED_TRACE(toParent ? "showUIToParent: with their close animation" : "showUI: at once");
        UI_Base* a = ui->showUI(GAME_UI_SETTING, true);
        UI_Base* b = ui->showUI(GAME_UI_THEME, true);
        mv::RefPtr<UI_Base> wa(a), wb(b);
        shows.clear();
        mv::RefPtr<UI_Base> c(toParent ? ui->showUIToParent(GAME_UI_TASK, scene, false)
                                       : ui->showUI(GAME_UI_TASK, false));
        EXPECT_EQ(keys(), (std::vector<int>{1100}));
        // The setting page posts show:true when closeUI closes it, but not when another screen
        // pushes it out.
        EXPECT_EQ(shows, (std::vector<std::string>{}));  // none of them is announced
        for (UI_Base* gone : {a, b}) {
            if (toParent) {
                EXPECT_EQ(gone->getParent(), scene);
                EXPECT_EQ(gone->getTimeline()->getCurrentAnimation(), "close");
            } else {
                EXPECT_EQ(gone->getParent(), nullptr);
            }
        }
        frames(40);
        EXPECT_EQ(a->getParent(), nullptr);
        EXPECT_EQ(b->getParent(), nullptr);
        ui->removeUI(GAME_UI_TASK, 0);
        frames(40);
        EXPECT_EQ(c->getParent(), nullptr);
    }
}

TEST_F(ScreenManagerTest, ShowToParentAttachesBelowTheGivenNode) {
    useCounting(GAME_UI_DAY_SIGN, "screen_bare.csb");
    mv::Layer* layer = mv::Layer::create();
    scene->addChild(layer);
    UI_Base* s = ui->showUIToParent(GAME_UI_DAY_SIGN, layer, true);
    EXPECT_EQ(s->getParent(), layer);
    // The screen hangs below the layer and not directly below the scene, and hidenUI still finds
    // it by its id.
    ui->hidenUI(GAME_UI_DAY_SIGN, false);
    EXPECT_FALSE(s->isVisible());
}

TEST_F(ScreenManagerTest, DialogsAreOneInstancePerType) {
    use(GAME_UI_DIALOG, [] { return static_cast<UI_Base*>(DialogScreen::create()); });
    std::vector<std::string> calls;
    ui->showDialog(
        DIALOG_TYPE_TOKEN, "first", [&](mv::Ref*) { calls.push_back("confirm1"); },
        [&](mv::Ref*) { calls.push_back("cancel1"); });
    auto* d = registered<DialogScreen>(802);
    ASSERT_NE(d, nullptr);
    // The same type leads to the same key, 802, so the text and both callbacks are replaced on the
    // open dialog and "confirm1" can no longer be reached through it.
    ui->showDialog(
        DIALOG_TYPE_TOKEN, "second", [&](mv::Ref*) { calls.push_back("confirm2"); }, nullptr);
    EXPECT_EQ(registered<DialogScreen>(802), d);
    EXPECT_EQ(d->content, "second");
    d->confirm(d);
    EXPECT_FALSE(d->cancel);  // an empty callback replaced the old one
    EXPECT_EQ(calls, (std::vector<std::string>{"confirm2"}));
    EXPECT_EQ(d->updates, 3);  // once when built, once after each of the two fills

    // Another type gets a key of its own, 804, so the alert opens beside the token dialog instead
    // of taking it over.
    ui->showDialog(DIALOG_TYPE_ALERT, "alert", nullptr, nullptr);
    auto* alert = registered<DialogScreen>(804);
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert, d);
    EXPECT_EQ(alert->dialogType, DIALOG_TYPE_ALERT);
    EXPECT_EQ(keys(), (std::vector<int>{802, 804}));
}

TEST_F(ScreenManagerTest, RewardPopupGetsBoxAndTokensBeforeItShows) {
    use(GAME_UI_REWARD_GET, [] { return static_cast<UI_Base*>(RewardScreen::create()); });
    ui->showGetReward(true, 500);
    auto* r = registered<RewardScreen>(600);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getParent(), scene);
    ui->showGetReward(false, 100);
    EXPECT_EQ(registered<RewardScreen>(600), r);
    // Both calls land on one instance and give the box state before the tokens: (true, 500) adds
    // box:on and token:500, then (false, 100) adds box:off and token:100.
    EXPECT_EQ(r->calls, (std::vector<std::string>{"box:on", "token:500", "box:off", "token:100"}));
}

TEST_F(ScreenManagerTest, IdWithoutAClassYieldsNoScreenAndSaysSo) {
    // An empty factory stands for an id that has no class; use keeps the former one for TearDown.
    use(GAME_UI_REPORT_CARD, nullptr);
    // Drops lines logged earlier, so that lines[0] is the first one showUI writes.
    mv::takeLogLines();
    EXPECT_EQ(ui->showUI(GAME_UI_REPORT_CARD, true), nullptr);
    EXPECT_TRUE(keys().empty());
    auto lines = mv::takeLogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "创建ui:3");
    EXPECT_EQ(lines[1], "ui 3 has no screen class");
}

TEST_F(ScreenManagerTest, RemoveGameEventClosesTheResultPage) {
    useCounting(GAME_UI_RESULT, "screen_result.csb");
    UI_Base* s = ui->showUI(GAME_UI_RESULT, true);
    mv::RefPtr<UI_Base> watch(s);
    shows.clear();
    // No close is called here: these frames carry the timeline past its "remove_game" event, which
    // takes the page out of the registry and the scene and posts show:true.
    frames(12);
    EXPECT_EQ(gc_->getCurrentPlayLayer(), nullptr);
    EXPECT_EQ(shows, (std::vector<std::string>{"show:true"}));
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(ScreenManagerTest, AScreenThatDiesWhileRegisteredIsForgotten) {
    useCounting(GAME_UI_THEME, "screen_bare.csb");
    UI_Base* s = ui->showUI(GAME_UI_THEME, true);
    s->removeFromParent();  // gone without the manager
    // s may be destroyed by now, as the test holds no reference to it, so the checks below go
    // through the manager and leave the pointer alone.
    frames(1);
    EXPECT_TRUE(keys().empty());
    EXPECT_NE(ui->showUI(GAME_UI_THEME, true), nullptr);
}

}  // namespace
