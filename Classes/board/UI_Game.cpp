#include "board/UI_Game.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "board/BlockSprite.h"
#include "board/GamePause.h"
#include "board/KeyfallContext.h"
#include "board/PlayLayer.h"
#include "board/TileColors.h"
#include "controller/AccessOptions.h"
#include "controller/GameController.h"
#include "controller/TextFill.h"
#include "engine/action/Actions.h"
#include "engine/base/Json.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"

namespace {

// Where the HUD's top row starts (design points up from the bottom).
constexpr float kTopRowBottom = 1800.f;

const char* const kFont = "res/fonts/SourceHanSansCN-Bold.ttf";
constexpr float kStartFontSize = 100.f;
// The start label sits on the start tile; a word longer than the tile is drawn smaller, or its
// ends would vanish white on the light tiles beside it. It takes at most 80 % of the tile's
// width at rest (96 % at the top of its pulse), and never more than on the standard board.
constexpr float kStartMaxWidth = 250.f;
constexpr float kStartTileShare = 0.8f;
// Half the height of a standard tile, and a little more: how far the start tile reaches above
// and below the start label's point.
constexpr float kStartTileReach = 300.f;
constexpr float kRibbonAbove = 30.f;  // the card's ribbon rises a little above the panel
constexpr float kDescriptionFontSize = 70.f;
constexpr float kLabelFadeSeconds = 0.5f;
constexpr int kLabelFadeTag = 2001;
constexpr float kHintFadeIn = 0.3f, kHintStay = 1.5f, kHintFadeOut = 0.3f;
// A piece that made way comes back over a fifth of a second.
constexpr float kWayReturnPerSecond = 255.f * 5.f;
// The face of a tile: its middle, half its width and half its height.
constexpr float kFaceShare = 0.5f;
constexpr int kCountTag = 2002;
constexpr float kEndPopSeconds = 0.15f;

UIScreenRegistrar registration(GAME_UI_GAME,
                               [] { return static_cast<UI_Base*>(UI_Game::create()); });

// Returns a deep copy because the record read here dies with this function. The copy's memory
// belongs to the owner's allocator, so the owner must outlive the returned value; callers declare
// it first for that reason.
mv::json::Value currentRecord(mv::json::Document& owner) {
    GameController* gc = GameController::getInstance();
    mv::json::Document record;
    gc->getGameData(gc->getGameId(), record);
    mv::json::Value copy;
    mv::json::deepCopy(copy, record, owner.GetAllocator());
    return copy;
}

}  // namespace

// Returns null when the layout cannot be loaded; the half-built screen is deleted here.
UI_Game* UI_Game::create() {
    UI_Game* screen = new UI_Game();
    if (screen->initWithLayout()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

// The layout has to be loaded first, because initUI searches the loaded tree.
bool UI_Game::initWithLayout() {
    if (!UI_Base::init(kLayoutFile)) return false;
    initUI();
    return true;
}

void UI_Game::initUI() {
    mv::Node* rootPanel = seekNode("rootPanel");
    mv::json::Document owner;
    const mv::json::Value record = currentRecord(owner);

    if (rootPanel) {
        modeTypePanel = rootPanel->getChildByName(mv::json::getString(record, "mode"));
        // Every mode's own panel is hidden in the layout until its mode runs.
        if (modeTypePanel) modeTypePanel->setVisible(true);
        hintText = dynamic_cast<mv::Text*>(rootPanel->getChildByName("hint"));
        if (mv::Node* scoreImage = rootPanel->getChildByName("score_image")) {
            scoreText = dynamic_cast<mv::Text*>(scoreImage->getChildByName("score_text"));
        }
        modePanel = rootPanel->getChildByName("mode_panel");
        progressBar = dynamic_cast<mv::LoadingBar*>(rootPanel->getChildByName("progress"));
        // The row along the top (progress bar, score plate, the mode's counters) belongs to the
        // screen's top edge: on a taller screen it moves up off the board.
        std::vector<mv::Node*> rows{rootPanel};
        for (mv::Node* child : rootPanel->getChildren()) {
            if (child->getContentSize().height >= kTopRowBottom) rows.push_back(child);
        }
        for (mv::Node* row : rows) {
            for (mv::Node* child : row->getChildren()) {
                if (child->getBoundingBox().getMinY() >= kTopRowBottom)
                    child->setViewEdge(mv::Node::ViewEdge::Top);
            }
        }

        if (access_options::leftHanded()) mirrorForLeftHand(rootPanel);

        pauseButton = dynamic_cast<mv::Button*>(rootPanel->getChildByName("pause_btn"));
        endPanel = rootPanel->getChildByName("end_panel");
        if (endPanel) endText = dynamic_cast<mv::Text*>(endPanel->getChildByName("end_text"));
        countPanel = rootPanel->getChildByName("count_panel");
        if (countPanel) {
            countText = dynamic_cast<mv::Text*>(countPanel->getChildByName("count_text"));
        }

        // What lies over the board during play makes way for the tiles under it.
        for (const char* name : {"progress_bg", "progress", "score_image", "pause_btn"})
            addWayPiece(rootPanel->getChildByName(name), false);
        addWayPiece(hintText, true);  // the hint fades itself in and out
        if (modeTypePanel) {
            for (mv::Node* piece : modeTypePanel->getChildren()) addWayPiece(piece, false);
        }
    }
    if (pauseButton) {
        pauseButton->addTouchEventListener([](mv::Ref*, mv::TouchPhase phase) {
            if (phase == mv::TouchPhase::Ended) game_pause::pause();
        });
    }

    if (modePanel) {
        const mv::Size panel = modePanel->getContentSize();
        descriptionText = mv::Text::create("context", kFont, kDescriptionFontSize);
        descriptionText->setPosition(panel.width / 2, panel.height / 2 - 50);
        descriptionText->setTextAreaSize(mv::Size(panel.width - 150, panel.height / 2));
        descriptionText->setTouchEnabled(false);
        descriptionText->setTextColor(mv::Color4B(0, 0, 0, 255));
        descriptionText->setTextHorizontalAlignment(mv::TextHAlign::Center);
        descriptionText->setTextVerticalAlignment(mv::TextVAlign::Center);
        modePanel->addChild(descriptionText);
        titleText = dynamic_cast<mv::Text*>(modePanel->getChildByName("title"));
    }

    const std::string startText = GameController::getInstance()->getTidForKey("Start");
    startLabel = mv::Label::createWithTTF(startText, kFont, kStartFontSize);
    startLabel->setTextColor(mv::Color4B(255, 255, 255, 255));
    startLabel->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
    // Invisible until the board is ready and fades it in over the start tile.
    startLabel->setOpacity(0);
    startLabel->setName("start_label");
    startLabelHide = mv::FadeOut::create(kLabelFadeSeconds);
    startLabelHide->setTag(kLabelFadeTag);
    (rootNode ? rootNode : static_cast<mv::Node*>(this))->addChild(startLabel);

    float room = kStartMaxWidth;
    PlayLayer* layer = GameController::getInstance()->getCurrentPlayLayer();
    if (auto* board = layer ? dynamic_cast<KeyfallContext*>(layer->getContext()) : nullptr)
        room = std::min(room, board->getTileSize().width * kStartTileShare);
    const float width = startLabel->getContentSize().width;
    const float fit = width > room ? room / width : 1.f;
    startLabel->setScale(fit);
    startLabel->runAction(mv::RepeatForever::create(
        mv::Sequence::create(mv::DelayTime::create(0.8f), mv::ScaleTo::create(0.1f, 1.2f * fit),
                             mv::ScaleTo::create(0.15f, fit))));
    scheduleUpdate();
}

void UI_Game::mirrorForLeftHand(mv::Node* rootPanel) {
    const auto mirrorChildren = [](mv::Node* parent) {
        const float width = parent->getContentSize().width;
        for (mv::Node* child : parent->getChildren()) {
            const mv::Rect box = child->getBoundingBox();
            child->setPositionX(child->getPositionX() + (width - box.getMaxX()) - box.getMinX());
        }
    };
    mirrorChildren(rootPanel);
    // The modes' own panels cover the screen: their counters and plates change sides inside.
    for (mv::Node* child : rootPanel->getChildren()) {
        if (child->getContentSize().height >= kTopRowBottom) mirrorChildren(child);
    }
}

void UI_Game::addWayPiece(mv::Node* piece, bool onChildren) {
    if (!piece) return;
    wayPieces.push_back(piece);
    wayOnChildren.push_back(onChildren);
}

uint8_t UI_Game::wayOpacity(size_t i) const {
    mv::Node* piece = wayPieces[i];
    if (!wayOnChildren[i]) return piece->getOpacity();
    for (mv::Node* child : piece->getChildren()) return child->getOpacity();
    return 255;
}

void UI_Game::setWayOpacity(size_t i, uint8_t opacity) {
    mv::Node* piece = wayPieces[i];
    if (!wayOnChildren[i]) {
        piece->setOpacity(opacity);
        return;
    }
    for (mv::Node* child : piece->getChildren()) child->setOpacity(opacity);
}

bool UI_Game::tileMatters(const BlockSprite* tile) {
    if (!tile->isVisible() || tile->isTaped()) return false;
    const bool marked = tile->getImage() && tile->getImage()->isVisible();
    return tile->canTap() || !tile_colors::isWhite(tile->getBlockColor()) || marked;
}

mv::Rect UI_Game::tileFace(const BlockSprite* tile) {
    const mv::Size& size = tile->getBlockSize();
    const mv::Rect r =
        tile->getNodeToWorldTransform().apply(mv::Rect(0.f, 0.f, size.width, size.height));
    const float w = r.size.width * kFaceShare, h = r.size.height * kFaceShare;
    return mv::Rect(r.getMidX() - w / 2, r.getMidY() - h / 2, w, h);
}

void UI_Game::update(float dt) {
    PlayLayer* layer = GameController::getInstance()->getCurrentPlayLayer();
    auto* board = layer ? dynamic_cast<KeyfallContext*>(layer->getContext()) : nullptr;
    if (board) makeWayFor(*board, dt);
}

void UI_Game::makeWayFor(const KeyfallContext& board, float dt) {
    faces.clear();
    const mv::Size window = mv::Director::getInstance()->getVisibleSize();
    const mv::Rect screen(0.f, 0.f, window.width, window.height);
    for (const BlockSprite* tile : board.getBlocks()) {
        if (!tileMatters(tile)) continue;
        const mv::Rect face = tileFace(tile);
        if (face.intersectsRect(screen)) faces.push_back(face);
    }
    const float back = kWayReturnPerSecond * (dt > 0.f ? dt : 0.f);
    for (size_t i = 0; i < wayPieces.size(); ++i) {
        mv::Node* piece = wayPieces[i];
        if (!piece->isVisible()) continue;
        const mv::Rect area = mv::nodeWorldRect(piece);
        bool covers = false;
        for (const mv::Rect& face : faces) {
            if (face.intersectsRect(area)) {
                covers = true;
                break;
            }
        }
        // The pause button under a tile lets the tap through to the tile.
        if (piece == pauseButton) pauseButton->setTouchEnabled(!covers);
        const uint8_t now = wayOpacity(i);
        if (covers) {
            // At once: a tile to tap is never hidden, not even for a frame.
            if (now != kSeeThrough) setWayOpacity(i, kSeeThrough);
        } else if (now < 255) {
            setWayOpacity(i, static_cast<uint8_t>(std::min(255.f, now + std::max(back, 1.f))));
        }
    }
}

bool UI_Game::pressBackKey() {
    // A game that is over has its dialog for keys; while a count runs, the key pauses again.
    return game_pause::pause();
}

void UI_Game::showEndReason(KeyfallContext::EndReason reason) {
    if (!endPanel || !endText) return;
    const char* key = nullptr;
    switch (reason) {
        case KeyfallContext::EndReason::TimeUp:
            key = "end_time_up";
            break;
        case KeyfallContext::EndReason::WrongTile:
            key = "end_wrong_tile";
            break;
        case KeyfallContext::EndReason::MissedTile:
            key = "end_missed_tile";
            break;
        case KeyfallContext::EndReason::Other:
            key = "end_game_over";
            break;
        case KeyfallContext::EndReason::None:
            break;
    }
    if (!key) {
        hideEndReason();
        return;
    }
    endText->setString(GameController::getInstance()->getTidForKey(key));
    endPanel->setVisible(true);
    endPanel->stopAllActions();
    endPanel->setScale(0.6f);
    endPanel->runAction(mv::ScaleTo::create(kEndPopSeconds, 1.f));
}

void UI_Game::hideEndReason() {
    if (endPanel) endPanel->setVisible(false);
}

void UI_Game::countDown(std::function<void()> done) {
    stopCount();
    if (!countPanel || !countText) {
        if (done) done();
        return;
    }
    counting = true;
    countPanel->setVisible(true);
    // The count runs even while the screen around it is held.
    countPanel->resume();
    auto show = [this](int n) {
        return mv::CallFunc::create([this, n] {
            countText->setString(std::to_string(n));
            countPanel->setScale(1.25f);
        });
    };
    std::vector<mv::FiniteTimeAction*> steps;
    for (int n = 3; n >= 1; --n) {
        steps.push_back(show(n));
        steps.push_back(mv::ScaleTo::create(kCountStepSeconds * 0.3f, 1.f));
        steps.push_back(mv::DelayTime::create(kCountStepSeconds * 0.7f));
    }
    steps.push_back(mv::CallFunc::create([this, done] {
        counting = false;
        countPanel->setVisible(false);
        if (done) done();
    }));
    mv::Action* count = mv::Sequence::createFromList(steps);
    count->setTag(kCountTag);
    countPanel->runAction(count);
}

void UI_Game::stopCount() {
    counting = false;
    if (!countPanel) return;
    countPanel->stopActionByTag(kCountTag);
    countPanel->setVisible(false);
}

void UI_Game::updateUI() {
    mv::json::Document owner;
    const mv::json::Value record = currentRecord(owner);
    GameController* gc = GameController::getInstance();
    const std::string valueTid = mv::json::getString(record, "value_tid");
    if (titleText) {
        titleText->setString(fillText(gc->getTidForKey(mv::json::getString(record, "target_title")),
                                      gc->getTidForKey(valueTid)));
    }
    if (descriptionText) {
        const std::string goal = gc->getTidForKey(mv::json::getString(record, "target_tid"));
        // Classic's goal counts tiles: its variant label is the bare number.
        descriptionText->setString(
            mv::json::getString(record, "mode") == "Classic" ? fillText(goal, valueTid) : goal);
    }
}

// Showing leaves the goal card where it is; only hiding sends it away as well.
void UI_Game::startGame(bool show) {
    showStartLabel(show);
    if (!show) hidenModeDescription();
}

void UI_Game::showStartLabel(bool show) {
    if (!startLabel) return;
    startLabel->stopActionByTag(kLabelFadeTag);
    if (!show && startLabelHide && startLabelHide->getReferenceCount() == 1) {
        // Nothing but the page holds it once stopped, so it can run again from here.
        startLabel->runAction(startLabelHide.get());
        return;
    }
    mv::Action* fade = show ? static_cast<mv::Action*>(mv::FadeIn::create(kLabelFadeSeconds))
                            : static_cast<mv::Action*>(mv::FadeOut::create(kLabelFadeSeconds));
    fade->setTag(kLabelFadeTag);
    startLabel->runAction(fade);
}

// The label takes the point in its parent's space. The goal card has a parent of its own, so it is
// handed the unconverted world position.
void UI_Game::setStartLabelPos(const mv::Vec2& position) {
    if (!startLabel) return;
    mv::Node* parent = startLabel->getParent();
    startLabel->setPosition(parent ? parent->convertToNodeSpace(position) : position);
    keepGoalClearOf(position);
}

void UI_Game::keepGoalClearOf(const mv::Vec2& start) {
    // The goal card sits just above the start row of a board that runs upwards. A board turned
    // upside down starts near the top, under the card, where the white start word would vanish
    // on the white card: the card then goes below the start tile instead, before play starts.
    if (!modePanel || modePanel->getNumberOfRunningActions() > 0 || !modePanel->getParent()) return;
    // The comparison is made in the card's parent space, where the card's own position is given.
    mv::Node* parent = modePanel->getParent();
    const float startY = parent->convertToNodeSpace(start).y;
    const float bottom = modePanel->getPositionY(), height = modePanel->getContentSize().height;
    // Leaves the card alone when the tile's reach misses it. With the bottom at 1000 and a height
    // of 500, a start at 600 reaches up to 900 and nothing moves.
    if (startY + kStartTileReach < bottom || startY - kStartTileReach > bottom + height) return;
    // For the same card a start at 1300 overlaps, and the new bottom is 1300 - 300 - 500 - 30 =
    // 470. The top is then 970, and the ribbon ends at 1000, the tile's lower reach. A repeated
    // call with that start finds no overlap and changes nothing.
    modePanel->setPositionY(startY - kStartTileReach - height - kRibbonAbove);
}

void UI_Game::setProgress(float percent) {
    if (progressBar) progressBar->setPercent(percent);
}

void UI_Game::setScoreForInt(int score) {
    char text[32];
    snprintf(text, sizeof text, "%d", score);
    setScoreForString(text);
}

void UI_Game::setScoreForString(const std::string& score) {
    if (scoreText) scoreText->setString(score);
}

void UI_Game::showHint(const std::string& text) {
    if (!hintText) return;
    hintText->setString(text);
    hintText->stopAllActions();
    hintText->setOpacity(0);
    if (!hintFade) {
        hintFade =
            mv::Sequence::create(mv::FadeIn::create(kHintFadeIn), mv::DelayTime::create(kHintStay),
                                 mv::FadeOut::create(kHintFadeOut));
    }
    hintText->runAction(hintFade.get());
}

void UI_Game::prepareHint(const std::string& text) {
    if (!hintText) return;
    hintText->prepareFor(text);
    if (!hintFade) {
        hintFade =
            mv::Sequence::create(mv::FadeIn::create(kHintFadeIn), mv::DelayTime::create(kHintStay),
                                 mv::FadeOut::create(kHintFadeOut));
    }
    mv::Director::getInstance()->getActionManager()->reserveTargets(1);
}

void UI_Game::hidenModeDescription() {
    // Gone with the first tap: the card lies over the rows to tap next.
    if (!modePanel) return;
    modePanel->stopAllActions();
    modePanel->setVisible(false);
}
