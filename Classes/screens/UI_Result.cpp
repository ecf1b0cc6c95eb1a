/*
 * Presents the outcome of a finished game and leads on to the next step. Setup finds the widgets,
 * hides the scores and remembers the former bests; the update step fills in the texts and gives
 * one shared button its current role; the idle step then reveals the scores, with a slam and shake
 * for a record or a plain fade when calm motion is chosen. Touches are told apart by the name of
 * the button, so renaming the shared button also changes what it does. The remembered bests serve
 * both the wording and the choice of animation, which keeps the two in agreement.
 */
#include "screens/UI_Result.h"

#include <new>

#include "board/ReplayWatch.h"
#include "controller/AccessOptions.h"
#include "controller/AdviewAd.h"
#include "controller/GameController.h"
#include "controller/GameGhost.h"
#include "controller/GameReplay.h"
#include "controller/TextFill.h"
#include "controller/common_function.h"
#include "engine/action/Actions.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Capture.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"

namespace json = mv::json;

namespace {
// Each role is a button name, a caption key and an icon. The name is what onTouch() acts on, and
// chooseRole() picks by position, so the order here and the indices there must change together.
const UI_Result::Role kRoles[] = {
    {"task_btn", "game_end_button_1", "res/images/image_task.png"},
    {"gift_btn", "game_end_button_2", "res/images/image_gift.png"},
    {"music_btn", "game_end_button_3", "res/images/image_music_setting.png"},
    {"comment_btn", "game_end_button_4", "res/images/btn_common.png"},
    {"share_btn", "game_end_button_5", "res/images/btn_share.png"},
};

const char* const kButtonNames[] = {"start_again_btn", "random_btn", "back_btn", "vedio_btn",
                                    "share_btn"};

}  // namespace

// The first condition that holds wins. With a gift ready and a song affordable but no reward
// waiting, the gift is offered; with none of the four, the button shares. The reference points
// into a static table, so it stays valid after the call.
const UI_Result::Role& UI_Result::chooseRole(bool rewardWaiting, bool giftReady,
                                             bool songAffordable, bool mayReview) {
    if (rewardWaiting) return kRoles[0];
    if (giftReady) return kRoles[1];
    if (songAffordable) return kRoles[2];
    if (mayReview) return kRoles[3];
    return kRoles[4];
}

// Replaces the first %s alone: "%s tiles" with "25" becomes "25 tiles". A further %s stays in the
// text, and a format without one comes back unchanged.
std::string UI_Result::fillText(const std::string& format, const std::string& value) {
    const size_t at = format.find("%s");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + value + format.substr(at + 2);
}

// Two exact values are special: -1 means no gift is left to wait for, and 0 means one can be taken
// now. Other values are written as a time.
std::string UI_Result::giftCaption(double secondsToGift) {
    auto* game = GameController::getInstance();
    if (secondsToGift == -1) return game->getTidForKey("no_more_gift");
    if (secondsToGift == 0) return game->getTidForKey("get_gift");
    return common_function::instance()->formatTime(secondsToGift);
}

UI_Result* UI_Result::create() {
    return createScreen(new (std::nothrow) UI_Result());
}

bool UI_Result::init() {
    if (!UI_Base::init("ui/GameResult.csb")) return false;
    setName("result");
    initUI();
    return true;
}

void UI_Result::initUI() {
    auto* game = GameController::getInstance();
    panel = mv::findNodeByPath(rootNode, "rootPanel/Panel");
    if (!panel) return;
    for (const char* name : kButtonNames) {
        auto* button = dynamic_cast<mv::Button*>(mv::findDescendantByName(panel, name));
        if (!button) continue;
        button->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { onTouch(sender, phase); });
        // Kept by pointer because updateUI() renames this button; after that a search for
        // "share_btn" may no longer find it.
        if (std::string(name) == "share_btn") multiButton = button;
    }

    // The scores appear in the idle step.
    currentScore = dynamic_cast<mv::Text*>(mv::findDescendantByName(panel, "current_score"));
    bestScore = dynamic_cast<mv::Text*>(mv::findDescendantByName(panel, "best_score"));
    if (currentScore) currentScore->setOpacity(0);
    if (bestScore) bestScore->setOpacity(0);
    ghostDelta = dynamic_cast<mv::Text*>(mv::findDescendantByName(panel, "ghost_delta"));
    if (ghostDelta) ghostDelta->setOpacity(0);

    // Read once here and used by both updateUI() and isNewRecord(), so the "NEW BEST" or "DAILY
    // BEST" wording and the record animation compare with the same numbers.
    lastBestScore = game->getLastBestScore();
    lastDailyBestScore = game->getLastDailyBestScore();

    // Every correct tap of the game was worth one token.
    if (auto* addNum = dynamic_cast<mv::Text*>(mv::findNodeByPath(panel, "token_add/add_num"))) {
        addNum->setString("+" + std::to_string(game->getLastTapCount()));
    }
    if (mv::Node* badge = mv::findDescendantByName(panel, "token_add")) {
        // It rises a little as it fades, staying clear of the best above it.
        const mv::Vec2 up = badge->getPosition() + mv::Vec2(0.f, 40.f);
        // The badge waits 2 seconds, then rises 40 units while fading for 1.5, so it is gone after
        // 3.5 seconds.
        badge->runAction(mv::Sequence::create(
            mv::DelayTime::create(2.0f),
            mv::Spawn::create(mv::MoveTo::create(1.5f, up), mv::FadeOut::create(1.5f))));
    }

    game->fromGame(false);
    initReplayButtons();
    scheduleUpdate();
}

void UI_Result::initReplayButtons() {
    // The buttons are there when the run on the page has its replay (the game played last).
    const replay::Replay& last = replay::last();
    // The id must be non-empty as well as equal, or two empty ids would count as a match and show
    // buttons with no replay behind them.
    const bool hasReplay =
        !last.gameId.empty() && last.gameId == GameController::getInstance()->getGameId();
    for (const char* name : {"watch_btn", "export_btn"}) {
        auto* button = dynamic_cast<mv::Button*>(mv::findDescendantByName(panel, name));
        if (!button) continue;
        button->setVisible(hasReplay);
        button->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { onTouch(sender, phase); });
    }
    exportNote = dynamic_cast<mv::Text*>(mv::findDescendantByName(panel, "export_note"));
}

// Returns whether the name belonged to one of the two replay buttons, not whether the action
// worked: a replay that cannot be watched is logged and still returns true, so onTouch() looks no
// further.
bool UI_Result::onReplayButton(const std::string& name) {
    auto* game = GameController::getInstance();
    if (name == "watch_btn") {
        std::string error;
        if (!replay_watch::watch(replay::last(), error)) mv::log("replay: %s", error.c_str());
        return true;
    }
    if (name != "export_btn") return false;
    std::string file;
    const bool written = replay::exportToFolder(replay::last(), file);
    if (exportNote) {
        exportNote->setString(written ? fillText(game->getTidForKey("replay_exported"), file)
                                      : game->getTidForKey("replay_export_failed"));
        // Stops the fade left from an earlier export; otherwise it would go on and dim the new
        // message before its own 4 seconds are over.
        exportNote->stopAllActions();
        exportNote->setOpacity(255);
        exportNote->runAction(
            mv::Sequence::create(mv::DelayTime::create(4.f), mv::FadeOut::create(0.6f)));
    }
    return true;
}

// Writes the texts and picks the role of the shared button. It may run again while the page is
// open, so it sets values on existing widgets and builds nothing itself, apart from the practice
// lines, which are looked up before being created.
void UI_Result::updateUI() {
    auto* game = GameController::getInstance();
    auto* common = common_function::instance();
    if (!panel) return;
    // A name the layout lacks is passed over, so a missing text does not stop the rest from being
    // filled.
    auto setText = [this](const char* name, const std::string& value) {
        if (auto* text = dynamic_cast<mv::Text*>(mv::findDescendantByName(panel, name))) {
            text->setString(value);
        }
    };

    json::Document entry;
    game->getGameData(game->getGameId(), entry);
    setText("game_type", game->getTidForKey(json::getString(entry, "mode")));
    // A variant named by a bare number (Classic's 25, 50, 100) is a count of tiles.
    const std::string variant = game->getTidForKey(json::getString(entry, "value_tid"));
    // The emptiness test is needed because an empty string also has no non-digit in it. "25" is
    // put into the tiles text, while a variant containing any other character is shown as it is.
    const bool bareNumber =
        !variant.empty() && variant.find_first_not_of("0123456789") == std::string::npos;
    setText("game_subtype",
            bareNumber ? fillText(game->getTidForKey("tiles_of"), variant) : variant);

    json::Document song;
    game->getMusicData(game->getPlayedMusicId(), song);
    setText("song_name", game->songTitle(song));

    const std::string type = game->getType();
    const float score = static_cast<float>(game->getLastScore());
    const float best = static_cast<float>(lastBestScore);
    const float dailyBest = static_cast<float>(lastDailyBestScore);
    // In Classic a score of 0 stands for a failed run, so it is worded as such instead of being
    // formatted as a result.
    if (score == 0 && type == "Classic") {
        setText("current_score", game->getTidForKey("game_fail"));
    } else {
        setText("current_score", common->scoreFormat(score, type));
    }
    // The overall best is tested before the daily one, so a run that beats both is announced as
    // "NEW BEST". If it beats neither, the former best is shown.
    if (common->isOverScore(score, best, type)) {
        setText("best_score", game->getTidForKey("NEW BEST"));
    } else if (common->isOverScore(score, dailyBest, type)) {
        setText("best_score", game->getTidForKey("DAILY BEST"));
    } else {
        setText("best_score",
                fillText(game->getTidForKey("best_is"), common->scoreFormat(best, type)));
    }
    showGhostDelta();

    // Has to follow the general texts, because it replaces the song name and, for a looped part,
    // the score written above.
    if (type == "Practice") showPracticeRun();

    if (!multiButton) return;
    // The tag stays the same whichever role is chosen, so idelUI() can find the button although
    // its name changes.
    multiButton->setTag(kMultiButtonTag);
    const Role& role = chooseRole(game->hasNoRewardTask(), game->hasFreeGift(), game->canBuyMusic(),
                                  game->canOfferReview());
    // The name carries the behaviour: onTouch() branches on it, and update() runs the gift
    // countdown while a button called "gift_btn" is there.
    multiButton->setName(role.name);
    if (auto* title = dynamic_cast<mv::Text*>(multiButton->getChildByName("caption"))) {
        title->setString(game->getTidForKey(role.captionKey));
    }
    if (auto* icon = dynamic_cast<mv::ImageView*>(multiButton->getChildByName("icon"))) {
        icon->loadTexture(role.icon);
    }
}

void UI_Result::showGhostDelta() {
    if (!ghostDelta) return;
    const ghost::Delta& delta = ghost::lastDelta();
    ghostDelta->setString(ghost::deltaLine(delta));
    // Ahead in green, behind in the page's grey, level in its dark ink.
    if (delta.value > 0) {
        ghostDelta->setTextColor(mv::Color4B(24, 170, 110, 255));
    } else if (delta.value < 0) {
        ghostDelta->setTextColor(mv::Color4B(120, 128, 150, 255));
    } else {
        ghostDelta->setTextColor(mv::Color4B(52, 58, 84, 255));
    }
}

// True for a daily best as well as an overall one, matching the first two wordings in updateUI().
bool UI_Result::isNewRecord() const {
    auto* game = GameController::getInstance();
    auto* common = common_function::instance();
    const std::string type = game->getType();
    const float score = static_cast<float>(game->getLastScore());
    return common->isOverScore(score, static_cast<float>(lastBestScore), type) ||
           common->isOverScore(score, static_cast<float>(lastDailyBestScore), type);
}

// Reveals what initUI() hid, so it must come after it, and after updateUI() if the right texts are
// to appear. The two sounds play even when the panel was not found; everything else needs it.
void UI_Result::idelUI() {
    auto* game = GameController::getInstance();
    game->playSoundEffect("result_1.mp3", false);
    game->playSoundEffect("result_2.wav", false);
    if (!panel) return;

    if (access_options::calmMotion()) {
        // Returns before the looping pulses and the wiggle are started, so showScoresCalmly() has
        // to bring in the scores and schedule showInstl() itself.
        showScoresCalmly();
        return;
    }
    // The pictures move, the captions under them stay still.
    if (mv::Node* video = mv::findNodeByPath(panel, "vedio_btn/icon")) {
        video->runAction(mv::RepeatForever::create(mv::Sequence::create(
            mv::ScaleTo::create(0.5f, 1.07f), mv::ScaleTo::create(0.5f, 1.0f))));
    }
    if (mv::Node* multi = panel->getChildByTag(kMultiButtonTag)) {
        if (mv::Node* icon = multi->getChildByName("icon")) {
            icon->runAction(mv::RepeatForever::create(mv::Sequence::create(
                mv::ScaleTo::create(0.8f, 1.05f), mv::ScaleTo::create(0.8f, 1.0f))));
        }
    }

    if (isNewRecord()) {
        // The resting position is stored before the first shake. Both shakes end on it, so the
        // panel cannot drift if one begins while the other is still moving it.
        panelX = panel->getPositionX();
        // The callback holds a reference to the page, so shakePanel() still has a live object when
        // the number lands.
        mv::RefPtr<UI_Result> self(this);
        auto landing = [self] { self->shakePanel(); };
        if (currentScore) {
            currentScore->setScale(20.f);
            currentScore->runAction(mv::Sequence::create(mv::FadeIn::create(0.01f),
                                                         mv::ScaleTo::create(0.15f, 1.f),
                                                         mv::CallFunc::create(landing)));
        }
        if (bestScore) {
            bestScore->setScale(20.f);
            // The current score lands after 0.01 + 0.15 = 0.16 seconds and this one after 0.2 +
            // 0.01 + 0.15 = 0.36, giving two separate blows.
            bestScore->runAction(mv::Sequence::create(
                mv::DelayTime::create(0.2f), mv::FadeIn::create(0.01f),
                mv::ScaleTo::create(0.15f, 1.f), mv::CallFunc::create(landing)));
        }
        if (auto* burst = mv::ParticleSystem::create("res/particles/explode.plist")) {
            if (currentScore) burst->setPosition(currentScore->getPosition());
            panel->addChild(burst, 10);
        }
    } else {
        if (currentScore) {
            currentScore->runAction(mv::Sequence::create(mv::FadeIn::create(0.01f),
                                                         mv::ScaleTo::create(0.07f, 1.2f),
                                                         mv::ScaleTo::create(0.05f, 1.0f)));
        }
        // Shown at once without a record; initUI() left it at opacity 0, so without this line it
        // would stay invisible.
        if (bestScore) bestScore->setOpacity(255);
    }
    if (ghostDelta) {
        // Waits 0.4 seconds, just past the second landing at 0.36, so the line does not compete
        // with the slam.
        ghostDelta->runAction(
            mv::Sequence::create(mv::DelayTime::create(0.4f), mv::FadeIn::create(0.2f)));
    }

    if (mv::Node* random = mv::findNodeByPath(panel, "random_btn/icon")) {
        // One swing takes 0.05 + 0.1 = 0.15 seconds; four take 0.6, and the 1.8 seconds of rest
        // make a cycle of 2.4.
        auto* wiggle = mv::Repeat::create(mv::Sequence::create(mv::RotateTo::create(0.05f, 15.f),
                                                               mv::RotateTo::create(0.1f, -15.f)),
                                          4);
        random->runAction(
            mv::RepeatForever::create(mv::Sequence::create(wiggle, mv::DelayTime::create(1.8f))));
    }

    panel->runAction(mv::Sequence::create(mv::DelayTime::create(1.0f),
                                          mv::CallFunc::create([] { AdviewAd::showInstl(); })));
}

void UI_Result::showScoresCalmly() {
    // No slam, shake, burst or pulse: the scores fade in where they stand.
    for (mv::Node* score : {static_cast<mv::Node*>(currentScore), static_cast<mv::Node*>(bestScore),
                            static_cast<mv::Node*>(ghostDelta)}) {
        if (!score) continue;
        // Sets the normal size, since this path has no ScaleTo that would bring a score back to
        // it.
        score->setScale(1.f);
        score->runAction(mv::FadeIn::create(0.2f));
    }
    panel->runAction(mv::Sequence::create(mv::DelayTime::create(1.0f),
                                          mv::CallFunc::create([] { AdviewAd::showInstl(); })));
}

// Swings the panel by 50, 30 and then 10 and 5 units around where it stands now. The steps add up
// to 0.19 seconds, so a shake begun at 0.16 ends at about 0.35, just before the second at 0.36.
// The last move goes to panelX, which idelUI() must have set, and not to the x read here, which
// may be off centre if shakes overlap.
void UI_Result::shakePanel() {
    if (!panel) return;
    GameController::getInstance()->playSoundEffect("explode.wav", false);
    const float x = panel->getPositionX();
    const float y = panel->getPositionY();
    panel->runAction(mv::Sequence::create(mv::MoveTo::create(0.04f, mv::Vec2(x + 50, y)),
                                          mv::MoveTo::create(0.04f, mv::Vec2(x - 50, y)),
                                          mv::MoveTo::create(0.03f, mv::Vec2(x + 30, y)),
                                          mv::MoveTo::create(0.03f, mv::Vec2(x - 30, y)),
                                          mv::MoveTo::create(0.02f, mv::Vec2(x + 10, y)),
                                          mv::MoveTo::create(0.02f, mv::Vec2(x - 5, y)),
                                          mv::MoveTo::create(0.01f, mv::Vec2(panelX, y))));
}

void UI_Result::update(float dt) {
    UI_Base::update(dt);
    if (!panel) return;
    // Found only while the shared button has the gift role; under another role there is no
    // countdown to write and the method ends here.
    mv::Node* gift = panel->getChildByName("gift_btn");
    if (!gift) return;
    if (auto* title = dynamic_cast<mv::Text*>(gift->getChildByName("caption"))) {
        title->setString(giftCaption(GameController::getInstance()->timeToFreeGift()));
    }
}

mv::Widget* UI_Result::confirmButton() const {
    return panel ? dynamic_cast<mv::Widget*>(mv::findDescendantByName(panel, "start_again_btn"))
                 : nullptr;
}

void UI_Result::afterCaptured(bool, const std::string&) {}

// Handles all the buttons of the page, the replay ones included. It branches on the name at the
// moment of the release, so the shared button acts in the role updateUI() gave it last.
void UI_Result::onTouch(mv::Ref* sender, mv::TouchPhase phase) {
    if (phase != mv::TouchPhase::Ended) return;
    // Nothing reacts until the page has finished coming in, nor once it is on its way out (a
    // second tap on "again" in the same frame would start the game twice).
    if (timeline && timeline->isPlaying()) return;
    if (UIManage::getInstance()->getUI(GAME_UI_RESULT * 100) != this) return;
    auto* node = dynamic_cast<mv::Node*>(sender);
    if (!node) return;

    // Keeps the page alive through the branches that close it, and the copy in the capture
    // callback keeps it until the picture is done, which may be after this method has returned.
    mv::RefPtr<UI_Result> keepAlive(this);
    auto* game = GameController::getInstance();
    auto* manager = UIManage::getInstance();
    const std::string name = node->getName();
    if (onReplayButton(name)) {
        game->playSoundForClick();
        return;
    }
    if (name == "vedio_btn") {
        AdviewAd::showVideo(1);
    } else if (name == "share_btn") {
        mv::capture::captureScreen("screenshot.png",
                                   [keepAlive](bool success, const std::string& path) {
                                       keepAlive->afterCaptured(success, path);
                                   });
    } else if (name == "comment_btn") {
        game->comment();
    } else if (name == "back_btn") {
        manager->closeUI(GAME_UI_RESULT, 0);
    } else if (name == "task_btn") {
        manager->showUI(GAME_UI_TASK, true);
    } else if (name == "gift_btn") {
        manager->showUI(GAME_UI_REWARD, true);
    } else if (name == "music_btn") {
        // The result page is closed before the songs page is shown; the random game below likewise
        // closes it before starting.
        manager->closeUI(GAME_UI_RESULT, 0);
        manager->showUI(GAME_UI_SONGS, true);
    } else if (name == "start_again_btn") {
        game->startAgain();
    } else if (name == "random_btn") {
        manager->closeUI(GAME_UI_RESULT, 0);
        game->startGame(game->getRandomGame(), true);
    }
    game->playSoundForClick();
}

// Adds what a practice run has to say: the song really played, steps, wrong taps and time, and how
// that compares with the stored best. It relies on a found panel, which updateUI() checks before
// calling. An empty song id means there is no run to describe, and the page keeps its general
// texts.
void UI_Result::showPracticeRun() {
    auto* game = GameController::getInstance();
    const GameController::PracticeRun& run = game->getLastPracticeRun();
    if (run.songId.empty()) return;
    auto* common = common_function::instance();
    // The song played: the game has moved on to the next one once the last step sounded.
    json::Document song;
    if (game->getMusicData(run.songId, song)) {
        if (auto* name = dynamic_cast<mv::Text*>(mv::findDescendantByName(panel, "song_name"))) {
            name->setString(game->songTitle(song));
        }
    }
    mv::Node* best = mv::findDescendantByName(panel, "best_score");
    // The new lines join the same parent as the best score, because its x and y are used for them
    // and count in that parent's space. Without a best score they go by the middle of the panel.
    mv::Node* parent = best && best->getParent() ? best->getParent() : panel;
    const float x = best ? best->getPositionX() : panel->getContentSize().width / 2;
    const float y = best ? best->getPositionY() : panel->getContentSize().height / 2;
    // Found again when the page is updated again (a language change).
    auto line = [parent, x](const char* name, float lineY, float size, const mv::Color4B& colour) {
        auto* text = dynamic_cast<mv::Text*>(parent->getChildByName(name));
        // A line found by name is returned as it is, so an update changes its wording without
        // adding a duplicate or restarting the fade.
        if (!text) {
            text = mv::Text::create("", "res/fonts/SourceHanSansCN-Bold.ttf", size);
            text->setName(name);
            text->setTextColor(colour);
            text->setPosition(x, lineY);
            // They come in as the coins won leave the same place.
            text->setOpacity(0);
            text->runAction(mv::Sequence::create(mv::DelayTime::create(kPracticeLinesDelay),
                                                 mv::FadeIn::create(0.4f)));
            parent->addChild(text);
        }
        return text;
    };
    const std::string time = common->scoreFormat(static_cast<float>(run.seconds), "Practice");
    // A looped part stopped by the player has no score of its own; its time is what it took.
    if (!run.wholeSong) {
        if (auto* score = dynamic_cast<mv::Text*>(mv::findDescendantByName(panel, "current_score")))
            score->setString(time);
    }
    mv::Text* summary = line("practice_summary", y - 85.f, 46.f, mv::Color4B(52, 60, 84, 255));
    // The innermost call runs first, so the values go in as steps, wrong taps, time. The leading
    // :: is needed because the class has its own fillText(), which takes strings alone and would
    // hide the one used here.
    summary->setString(::fillText(
        ::fillText(::fillText(game->getTidForKey("practice_result"), run.steps), run.wrongTaps),
        time));
    mv::Text* bestLine = line("practice_best", y - 150.f, 40.f, mv::Color4B(120, 128, 148, 255));
    GameController::PracticeRun before;
    // A new best is announced without reading the stored one; otherwise the stored run fills the
    // line with its wrong taps and time.
    if (game->isNewPracticeBest()) {
        bestLine->setString(game->getTidForKey("practice_new_best"));
        bestLine->setTextColor(mv::Color4B(255, 96, 134, 255));
    } else if (game->getPracticeBest(run.songId, run.gameId, before)) {
        bestLine->setString(
            ::fillText(::fillText(game->getTidForKey("practice_best"), before.wrongTaps),
                       common->scoreFormat(static_cast<float>(before.seconds), "Practice")));
    } else {
        // Clears the wording a reused line may still hold when there is no best to show.
        bestLine->setString("");
    }
}
