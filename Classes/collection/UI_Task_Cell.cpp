#include "collection/UI_Task_Cell.h"

#include <memory>
#include <new>
#include <string>

#include "controller/GameController.h"
#include "controller/TaskLogic.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/NotificationCenter.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RadialProgress.h"
#include "engine/ui/Text.h"

namespace {

const char kSealFile[] = "ui/SealNode.csb";
const char kFont[] = "res/fonts/SourceHanSansCN-Bold.ttf";

// The seal's landing: the reward by the task's id (whatever the row shows by then), the row
// refreshed if it still shows that task, the panel shaken. Runs once per seal.
void stampLands(int taskId, UI_Task_Cell* row, mv::Node* seal) {
    if (mv::Node* fog = seal ? seal->getChildByName("fog") : nullptr) {
        fog->setVisible(true);
        if (auto* particles = dynamic_cast<mv::ParticleSystem*>(fog)) particles->resetSystem();
    }
    GameController* game = GameController::getInstance();
    game->getTaskReward(taskId);
    if (row && row->getTask() == taskId) row->updateUI();
    mv::NotificationCenter::getInstance()->postNotification(POST_SHAKY_TASK);
    game->playSoundEffect("seal_down.wav", false);
}

}  // namespace

UI_Task_Cell* UI_Task_Cell::create() {
    return createScreen(new (std::nothrow) UI_Task_Cell());
}

bool UI_Task_Cell::init() {
    if (!UI_Base::init("ui/TaskCellNode.csb")) return false;
    setName("task_cell");
    initUI();
    return true;
}

void UI_Task_Cell::initUI() {
    button = seekNode("btn");
    if (button) {
        // Taps on a row reach the table, which reports them; the button only draws the plate.
        if (auto* widget = dynamic_cast<mv::Widget*>(button)) widget->setTouchEnabled(false);
        getNode = button->getChildByName("get");
        getedNode = button->getChildByName("geted");
        rewardNode = button->getChildByName("reward");
        title = dynamic_cast<mv::Text*>(button->getChildByName("title"));
        if (title) titleY = title->getPositionY();
    }

    groove = mv::Sprite::createWithSpriteFrameName("res/images/progress_task_groove.png");
    if (!groove) return;
    groove->setName("groove");
    groove->setPosition(mv::Vec2(800, 140));
    addChild(groove, 1);
    const mv::Size g = groove->getContentSize();
    const mv::Vec2 middle(g.width / 2, g.height / 2);

    progressRing = mv::RadialProgress::create(
        mv::Sprite::createWithSpriteFrameName("res/images/progress_task.png"));
    if (progressRing) {
        progressRing->setName("progress_ring");
        progressRing->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
        progressRing->setPosition(middle);
        progressRing->setPercentage(50);
        groove->addChild(progressRing);
    }
    progressLabel = mv::Label::createWithTTF("0/0", kFont, 50);
    if (progressLabel) {
        progressLabel->setName("progress_label");
        progressLabel->setTextColor(mv::Color4B(0, 0, 0, 255));
        progressLabel->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
        progressLabel->setPosition(middle);
        groove->addChild(progressLabel);
    }
}

void UI_Task_Cell::setTask(int id) {
    task = id;
    updateUI();
}

float UI_Task_Cell::getRingPercentage() const {
    return progressRing ? progressRing->getPercentage() : 0.f;
}

void UI_Task_Cell::updateUI() {
    GameController* game = GameController::getInstance();
    TaskLogic* tasks = TaskLogic::getInstance();
    const int status = game->getTaskStatus(task);

    for (mv::Node* n : {getNode, getedNode, rewardNode, static_cast<mv::Node*>(groove)}) {
        if (n) n->setVisible(false);
    }
    // A reused row may have shown a collected task: its title goes back to where it belongs.
    if (title) title->setPositionY(titleY);
    if (status == 0) {
        if (rewardNode) rewardNode->setVisible(true);
        if (groove) groove->setVisible(true);
    } else if (status == 1) {
        if (getNode) getNode->setVisible(true);
    } else if (status == 2) {
        if (getedNode) getedNode->setVisible(true);
        if (title && button) title->setPositionY(button->getContentSize().height / 2);
    }
    if (title) title->setString(game->getTidForKey(tasks->getTaskTitle(task)));

    const int progress = game->getTaskProgress(task);
    const int target = tasks->getTaskTarget(task);
    if (progressRing) {
        progressRing->setPercentage(target > 0 ? static_cast<float>(progress) / target * 100.f
                                               : 0.f);
    }
    if (progressLabel) {
        progressLabel->setString(std::to_string(progress) + "/" + std::to_string(target));
    }
    const std::string reward = std::to_string(tasks->getTaskRewardNum(task));
    for (mv::Node* holder : {rewardNode, getNode}) {
        auto* num =
            holder ? dynamic_cast<mv::Text*>(holder->getChildByName("reward_num")) : nullptr;
        if (num) num->setString(reward);
    }
}

bool UI_Task_Cell::stampRunning() {
    mv::Scene* scene = mv::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName(kCoverName);
}

bool UI_Task_Cell::clickEvent() {
    if (GameController::getInstance()->getTaskStatus(task) != 1) return false;
    // One seal at a time: a second finger on another row waits for the first.
    if (stampRunning()) return false;
    mv::Scene* scene = mv::Director::getInstance()->getRunningScene();
    const int taskId = task;
    mv::RefPtr<UI_Task_Cell> row(this);

    mv::LoadedLayout seal = mv::LayoutLoader::load(kSealFile);
    if (!scene || !seal.root || !seal.timeline || !seal.timeline->hasAnimation("show")) {
        // Nothing to animate: the reward is paid at once and nothing covers the screen.
        mv::log("task %d: no seal to show, paid at once", taskId);
        stampLands(taskId, this, seal.root);
        return true;
    }

    // The cover keeps every finger off the screen while the seal comes down.
    mv::Panel* cover = mv::Panel::create();
    cover->setName(kCoverName);
    cover->setContentSize(mv::Director::getInstance()->getVisibleSize());
    cover->setTouchEnabled(true);
    cover->setSwallowTouches(true);
    scene->addChild(cover, kCoverZ);

    mv::Node* sealNode = seal.root;
    sealNode->setName("seal");
    mv::Vec2 at = getedNode && getedNode->getParent()
                      ? getedNode->getParent()->convertToWorldSpace(getedNode->getPosition())
                      : convertToWorldSpace(mv::Vec2(800, 140));
    sealNode->setPosition(cover->convertToNodeSpace(at));
    cover->addChild(sealNode);

    // The callbacks live in the seal's timeline, below the cover: they hold the row and the
    // task id, never the screen, so a screen closed meanwhile cannot be reached through them.
    auto paid = std::make_shared<bool>(false);
    mv::Timeline* timeline = seal.timeline;
    timeline->setFrameEventCallback([taskId, row, sealNode, paid](const mv::EventFrame& frame) {
        if (frame.event != "stamp_key" || *paid) return;
        *paid = true;
        stampLands(taskId, row.get(), sealNode);
    });
    timeline->setLastFrameCallback([taskId, row, cover, paid, timeline] {
        mv::RefPtr<mv::Node> keep(cover);
        // A seal whose animation has no stamp frame still pays when it has landed.
        if (!*paid) {
            *paid = true;
            stampLands(taskId, row.get(), nullptr);
        }
        timeline->clearFrameEventCallback();
        timeline->clearLastFrameCallback();
        cover->removeFromParentAndCleanup(true);
    });
    sealNode->runAction(timeline);
    timeline->play("show", false);
    return true;
}
