// The task screen: its rows from a fresh day and after progress, the stamp that collects a
// finished task (once, by its id, also when the screen closes or the scene changes under it),
// a second finger, a seal without its animation, a reused row, and the task 1 chain.

#include "collection/UI_Task.h"
#include "collection/UI_Task_Cell.h"
#include "collection_env.h"
#include "controller/TaskLogic.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/TableView.h"

namespace collection_test {
namespace {

constexpr int kTaskKey = GAME_UI_TASK * 100;

class TaskScreen : public CollectionTest {
protected:
    UI_Task* openTasks() {
        tapNode("main_page/taskBtn");
        runFor(0.5f);
        return dynamic_cast<UI_Task*>(UIManage::getInstance()->getUI(kTaskKey));
    }
    void finish(int id) { gc_->checkTask(id, TaskLogic::getInstance()->getTaskTarget(id)); }
    static mv::Node* cover() {
        return mv::Director::getInstance()->getRunningScene()->getChildByName(
            UI_Task_Cell::kCoverName);
    }
    // Taps a row and lets its seal come down, the panel shake and the popup go.
    void collect(int id) {
        tapNode("task_" + std::to_string(id));
        runFor(1.5f);
        waitForPopupToClose();
    }
};

TEST_F(TaskScreen, AFreshDayListsTheFiveTasksFromTheTopWithTheirRewards) {
    ASSERT_NE(openTasks(), nullptr);
    float above = 1e9f;
    for (int id = 1; id <= 5; ++id) {
        const std::string row = "task_" + std::to_string(id);
        mv::Node* cell = node(row);
        ASSERT_NE(cell, nullptr) << row;
        const float y = mv::nodeWorldRect(cell).getMinY();
        EXPECT_LT(y, above) << row;  // each one below the one before
        above = y;
        TaskLogic* tasks = TaskLogic::getInstance();
        EXPECT_EQ(textOf(row + "/title"), gc_->getTidForKey(tasks->getTaskTitle(id)));
        EXPECT_TRUE(shown(row + "/reward")) << row;
        EXPECT_FALSE(shown(row + "/get")) << row;
        EXPECT_FALSE(shown(row + "/geted")) << row;
        EXPECT_EQ(textOf(row + "/reward/reward_num"), std::to_string(tasks->getTaskRewardNum(id)));
        EXPECT_EQ(textOf(row + "/progress_label"), "0/" + std::to_string(tasks->getTaskTarget(id)));
    }
}

TEST_F(TaskScreen, ProgressShowsOnTheRingAndAFinishedTaskOffersGet) {
    gc_->checkTask(5, 3);
    finish(4);
    UI_Task* screen = openTasks();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(textOf("task_5/progress_label"), "3/8");
    EXPECT_FLOAT_EQ(screen->rowOfTask(5)->getRingPercentage(), 37.5f);
    EXPECT_TRUE(shown("task_4/get"));
    EXPECT_FALSE(shown("task_4/groove"));
    EXPECT_FALSE(shown("task_4/reward"));
}

TEST_F(TaskScreen, TheStampPaysOnceByIdShowsTheSealAndShakesThePanel) {
    finish(3);
    ASSERT_NE(openTasks(), nullptr);
    mv::Node* panel = node("tasks/Panel");
    const float restX = panel->getPositionX();
    const int before = gc_->getToken();
    tapNode("task_3");
    tapNode("task_3");  // swallowed by the cover
    ASSERT_NE(cover(), nullptr);
    EXPECT_NE(node(std::string(UI_Task_Cell::kCoverName) + "/seal"), nullptr);
    EXPECT_EQ(gc_->getToken(), before);  // not before the seal lands
    runFor(0.25f);                       // the seal strikes on frame 12
    EXPECT_EQ(gc_->getToken(), before + 300);
    EXPECT_EQ(gc_->getTaskStatus(3), 2);
    EXPECT_EQ(gc_->getTaskProgress(1), 1);    // collecting advances task 1
    EXPECT_NE(panel->getPositionX(), restX);  // shaking
    runFor(1.5f);
    EXPECT_EQ(cover(), nullptr);
    EXPECT_EQ(panel->getPositionX(), restX);
    EXPECT_TRUE(shown("task_3/geted"));
    EXPECT_FALSE(shown("task_3/get"));
    mv::Node* title = node("task_3/title");
    EXPECT_EQ(title->getPositionY(), title->getParent()->getContentSize().height / 2);
    EXPECT_EQ(textOf("task_1/progress_label"), "1/4");
    waitForPopupToClose();
    EXPECT_EQ(gc_->getToken(), before + 300);

    // a tap on a collected or an unfinished row changes nothing
    tapNode("task_3");
    tapNode("task_2");
    runFor(1.0f);
    EXPECT_EQ(cover(), nullptr);
    EXPECT_EQ(gc_->getToken(), before + 300);
}

TEST_F(TaskScreen, ASecondFingerNeverStartsASecondStamp) {
    finish(3);
    finish(4);
    ASSERT_NE(openTasks(), nullptr);
    const int before = gc_->getToken();
    // both fingers on two finished rows in one event
    mv::TouchInput input;
    input.phase = mv::TouchPhase::Began;
    input.points = {{0, centre(node("task_3")).x, centre(node("task_3")).y},
                    {1, centre(node("task_4")).x, centre(node("task_4")).y}};
    mv::Director::getInstance()->handleTouchInput(input);
    input.phase = mv::TouchPhase::Ended;
    mv::Director::getInstance()->handleTouchInput(input);
    // and a third finger while the seal comes down
    touchPhase(mv::TouchPhase::Began, centre(node("task_4")), 2);
    touchPhase(mv::TouchPhase::Ended, centre(node("task_4")), 2);
    int covers = 0;
    for (mv::Node* n : mv::Director::getInstance()->getRunningScene()->getChildren()) {
        covers += n->getName() == UI_Task_Cell::kCoverName;
    }
    EXPECT_EQ(covers, 1);
    runFor(1.5f);
    EXPECT_EQ(gc_->getToken(), before + 300);
    EXPECT_EQ(gc_->getTaskStatus(3) + gc_->getTaskStatus(4), 3);  // one collected, one waiting
    waitForPopupToClose();
}

TEST_F(TaskScreen, ClosingTheScreenUnderTheStampPaysOnceAndTouchesNoRowThatIsGone) {
    finish(3);
    finish(5);
    ASSERT_NE(openTasks(), nullptr);
    const int before = gc_->getToken();
    tapNode("task_3");
    // the screen goes while the seal is in the air: closed, then its scene replaced
    UIManage::getInstance()->closeUI(GAME_UI_TASK, 0);
    runFor(0.1f);
    EXPECT_FALSE(registered(kTaskKey));
    runFor(2.0f);
    EXPECT_EQ(gc_->getToken(), before + 300);
    EXPECT_EQ(gc_->getTaskStatus(3), 2);
    EXPECT_EQ(cover(), nullptr);
    waitForPopupToClose();

    ASSERT_NE(openTasks(), nullptr);
    tapNode("task_5");
    gc_->toScene(SCENE_TYPE_MAIN);
    runFor(2.0f);
    EXPECT_EQ(gc_->getTaskStatus(5), 2);  // it struck before the fade took the old scene
    EXPECT_EQ(gc_->getToken(), before + 300 + 200);
    EXPECT_EQ(cover(), nullptr);
    waitForPopupToClose();

    // the scene goes at once, seal and all: nothing is paid, and the task waits to be taken
    finish(4);
    ASSERT_NE(openTasks(), nullptr);
    tapNode("task_4");
    showMain();
    runFor(2.0f);
    EXPECT_EQ(gc_->getTaskStatus(4), 1);
    EXPECT_EQ(gc_->getToken(), before + 500);
    ASSERT_NE(openTasks(), nullptr);
    collect(4);
    EXPECT_EQ(gc_->getTaskStatus(4), 2);
}

TEST_F(TaskScreen, AClosingScreenTakesNoMoreTaps) {
    finish(3);
    UI_Task* screen = openTasks();
    ASSERT_NE(screen, nullptr);
    mv::RefPtr<UI_Task> keep(screen);
    const mv::Vec2 row = centre(node("task_3"));
    tapNode("tasks/closeBtn");
    EXPECT_FALSE(registered(kTaskKey));
    tapAt(row);  // during its close animation
    EXPECT_EQ(cover(), nullptr);
    runFor(1.0f);
    EXPECT_EQ(gc_->getTaskStatus(3), 1);
}

TEST_F(TaskScreen, WithoutTheSealAnimationTheRewardIsPaidAtOnce) {
    mv::FileUtils& files = mv::FileUtils::getInstance();
    std::vector<std::string> paths = files.getSearchPaths();
    paths.insert(paths.begin(), std::string(MIRAVEL_FIXTURES_DIR) + "/seal_still");
    files.setSearchPaths(paths);
    mv::LayoutLoader::clearCache();  // timelines are kept per file name
    finish(4);
    ASSERT_NE(openTasks(), nullptr);
    const int before = gc_->getToken();
    tapNode("task_4");
    EXPECT_EQ(gc_->getToken(), before + 300);
    EXPECT_EQ(cover(), nullptr);
    EXPECT_TRUE(shown("task_4/geted"));
    runFor(0.5f);
    tapNode("tasks/closeBtn");  // nothing covers the screen
    EXPECT_FALSE(registered(kTaskKey));
    mv::LayoutLoader::clearCache();
}

TEST_F(TaskScreen, AReusedRowPutsItsTitleBackWhereItBelongs) {
    finish(2);
    gc_->getTaskReward(2);
    UI_Task_Cell* row = UI_Task_Cell::create();
    ASSERT_NE(row, nullptr);
    mv::RefPtr<UI_Task_Cell> keep(row);
    row->setTask(5);
    mv::Node* title = mv::findDescendantByName(row, "title");
    const float layoutY = title->getPositionY();
    row->setTask(2);
    EXPECT_NE(title->getPositionY(), layoutY);
    row->setTask(5);
    EXPECT_EQ(title->getPositionY(), layoutY);
    EXPECT_EQ(mv::findDescendantByName(row, "title")->isVisible(), true);
}

TEST_F(TaskScreen, FourCollectedTasksFinishTaskOneWhichPaysItsOwn) {
    for (int id : {2, 3, 4, 5}) finish(id);
    ASSERT_NE(openTasks(), nullptr);
    for (int id : {2, 3, 4}) collect(id);
    EXPECT_TRUE(shown("task_1/reward"));
    EXPECT_EQ(textOf("task_1/progress_label"), "3/4");
    collect(5);
    EXPECT_TRUE(shown("task_1/get"));
    const int before = gc_->getToken();
    collect(1);
    EXPECT_EQ(gc_->getToken(), before + 500);
    EXPECT_TRUE(shown("task_1/geted"));
    EXPECT_EQ(gc_->getTaskProgress(1), 4);
    EXPECT_FALSE(gc_->hasNoFinishTask());
    EXPECT_FALSE(gc_->hasNoRewardTask());
}

}  // namespace
}  // namespace collection_test
