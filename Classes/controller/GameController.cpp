// Start-up, the game catalogue and the control of one game from start to end.

#include "controller/GameController.h"

#include "controller/ControllerLinks.h"
#include "controller/GameGhost.h"
#include "controller/GameReplay.h"
#include "controller/common_function.h"
#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

GameController* gInstance = nullptr;

}  // namespace

GameController* GameController::getInstance() {
    if (gInstance == nullptr) {
        // The pointer is set before init runs, so code that init calls can already use getInstance
        // without creating a second controller. The result of init is not checked: the instance
        // exists even if a data file failed to load, which is why the look-ups test IsArray.
        gInstance = new GameController();
        gInstance->init();
    }
    return gInstance;
}

GameController* GameController::existingInstance() {
    return gInstance;
}

void GameController::purgeInstance() {
    if (gInstance == nullptr) return;
    GameController* old = gInstance;
    // Cleared before the release, so anything that asks existingInstance during the destruction
    // gets null and not an object that is going away.
    gInstance = nullptr;
    old->release();
}

GameController::GameController() {
    gameModeData.SetNull();
    // The record is an object from the start, so members can be set on it even before readReport
    // has run.
    report.SetObject();
}

GameController::~GameController() = default;

void GameController::startUp() {
    readLanguageData();
    loadOwnSongs();
    readReport();
    {
        // A first start's set-up, the day's reset and the song it starts on reach the disk
        // together, in one save (each save waits for the disk) before the first screen.
        RecordChange change(this);
        initUser();
        resetReport();
        changeLanguage(-1);
        setMusic();
    }
    // From the first change the player makes, saves keep the backup one step behind again.
    holdBackup = false;
}

bool GameController::loadDataFile(const std::string& name, Document& doc) {
    // Every data file is a list of entries. One that is missing or damaged is named in the log,
    // and the game runs on without it.
    return songs::readDataFile(name, mv::FileUtils::getInstance().fullPathForFilename(name), doc);
}

bool GameController::init() {
    mv::log("GameController init");
    bool ok = false;
    if (loadDataFile("data/GameMode.json", gameModeData)) {
        mv::log("GameController init1");
        if (loadDataFile("data/Music.json", musicData)) {
            mv::log("GameController init2");
            if (loadDataFile("data/ColorValue.json", colorData)) {
                mv::log("GameController init3");
                mv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                    "plist/textures.plist");
                mv::log("GameController init5");
                preLoadSoundsInTime();
                mv::log("GameController init6");
                mv::log("GameController init7");
                ok = true;
            }
        }
    }
    mv::log("GameController init end");
    return ok;
}

size_t GameController::dataPoolBytes() const {
    size_t bytes = 0;
    for (const Document* d : {&gameModeData, &musicData, &colorData, &languageData}) {
        bytes += const_cast<Document*>(d)->GetAllocator().Size();
    }
    return bytes;
}

bool GameController::getGameData(const std::string& id, Document& out) {
    return getGameDataFrom(id, out, gameModeData);
}

bool GameController::getGameDataFrom(const std::string& id, Document& out, Value& list) {
    // The result is true even when nothing matches, and `out` is then left as it was, so callers
    // have to look at `out` itself. With duplicate ids the first entry wins.
    if (!list.IsArray()) return true;
    for (const Value& entry : list.GetArray()) {
        if (mv::json::getString(entry, "id") == id) {
            mv::json::deepCopy(out, entry, out.GetAllocator());
            break;
        }
    }
    return true;
}

bool GameController::getGroupWithType(const std::string& type, Document& out) {
    if (!gameModeData.IsArray()) return true;
    // An `out` that is already an array is added to, not emptied, so pass a fresh document to get
    // just this group.
    if (!out.IsArray()) out.SetArray();
    auto& alloc = out.GetAllocator();
    for (const Value& entry : gameModeData.GetArray()) {
        if (mv::json::getString(entry, "mode") != type) continue;
        Value copy;
        mv::json::deepCopy(copy, entry, alloc);
        // PushBack moves the value in, so the copy has to be made with the allocator of `out`, as
        // above.
        out.PushBack(copy, alloc);
    }
    return true;
}

bool GameController::getCurrentGroup(Document& out) {
    return getGroupWithType(gameType, out);
}

std::string GameController::getRandomGame() {
    // An empty catalogue would make the range 0 to -1, so it is answered with an empty string
    // first.
    if (!gameModeData.IsArray() || gameModeData.Empty()) return std::string();
    int count = static_cast<int>(gameModeData.Size());
    int pick = common_function::instance()->randomFrom(0, count - 1);
    return mv::json::getString(gameModeData[static_cast<rapidjson::SizeType>(pick)], "id");
}

void GameController::setGame(const std::string& id) {
    setMusic();
    // The songs that may come next are read ahead while this one plays (once, after the first
    // picture: a game starts from a page the player has seen).
    prepareSongs();
    Document entry;
    getGameData(id, entry);
    gameId = mv::json::getString(entry, "id");
    gameType = mv::json::getString(entry, "mode");
    mv::log("set game");
}

void GameController::setGameMode(const std::string& type) {
    gameType = type;
}

void GameController::startGame(const std::string& id, bool again) {
    (void)again;  // a game started again goes exactly the same way
    pendingPractice = PracticeRun();
    // The replay starts before anything of the game draws a random number.
    Document entry;
    getGameData(id, entry);
    replay::begin(mv::json::getString(entry, "id"), mv::json::getString(entry, "mode"));
    ghost::prepare(mv::json::getString(entry, "id"), mv::json::getString(entry, "mode"),
                   replay::playing());
    setGame(id);
    replay::setSong(getMusicId());
    toScene(SCENE_TYPE_PLAY);
}

void GameController::startAgain() {
    startGame(gameId, true);
}

namespace {
// A change of scene: the old one fades out to black, then the new one in, each in half of this.
constexpr float kSceneFade = 0.4f;
}  // namespace

mv::Scene* GameController::toScene(GAME_SCENE_TYPE type) {
    mv::log("to scene");
    if (type != SCENE_TYPE_MAIN && type != SCENE_TYPE_PLAY) return nullptr;
    controller_links::cleanAllScreens();
    mv::Scene* scene = type == SCENE_TYPE_MAIN ? controller_links::createMainScene()
                                               : controller_links::createPlayScene();
    if (scene == nullptr) return nullptr;
    mv::Director* director = mv::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        // The very first scene has no scene to fade out: the first half of a change (black
        // coming down over nothing) would be a fifth of a second of black. It shows the second
        // half only, the page coming up out of black, the same frames as every scene change.
        director->runWithSceneFadingIn(scene, kSceneFade / 2, mv::Color3B::BLACK);
    } else {
        director->replaceSceneWithFade(scene, kSceneFade, mv::Color3B::BLACK);
    }
    return scene;
}

void GameController::gameOver() {
    continueFlags = 0;
    float score = 0.f;
    int taps = 0;
    controller_links::boardResult(currentPlayLayer, score, taps);
    ghost::finish(score, taps, controller_links::boardPlaySeconds(currentPlayLayer));
    replay::finish(controller_links::boardOutcome(currentPlayLayer), score, taps);
    if (replay::playing()) {
        // A replay shown again changes nothing of the record: no tokens, scores or tasks.
        lastScore = static_cast<double>(score);
        lastTapCount = taps;
        takePracticeRun(gameId, false);
        fromGameFlag = true;
        toScene(SCENE_TYPE_MAIN);
        return;
    }
    recordGameEnd(gameId, score, taps);
    fromGameFlag = true;
    toScene(SCENE_TYPE_MAIN);
}

void GameController::recordGameEnd(const std::string& id, float score, int taps) {
    RecordChange change(this);
    lastScore = static_cast<double>(score);
    lastTapCount = taps;
    lastBestScore = getReport(id);
    lastDailyBestScore = getDailyReport(id);
    addToken(lastTapCount);
    addReport(id, static_cast<float>(lastScore));
    recordPracticeEnd(id);
    checkTask(5, 1);
    // The song the game moved on to is saved with the game's end.
    saveUnsavedPlace();
}

void GameController::leaveGame(bool again) {
    continueFlags = 0;
    if (again) {
        startGame(gameId, true);
    } else {
        replay::abandon();
        saveUnsavedPlace();
        toScene(SCENE_TYPE_MAIN);
    }
}

void GameController::continueGame(int how) {
    // A continue is granted only to a failed game that waits in its game-over dialog, and the
    // video continue once per game. A host may call back late (after the game ended or was
    // continued the other way) or twice; such a call changes nothing. (The dialog itself no
    // longer offers the token continue once it has been used.)
    const bool known = how == 1 || how == 2;
    if (!known || (how == 2 && (continueFlags & 2) != 0) ||
        !controller_links::screenShown(GAME_UI_OVER_DIALOG) ||
        !controller_links::boardWaitsForContinue(currentPlayLayer)) {
        mv::log("continueGame %d ignored: no failed game waits for that continue", how);
        return;
    }
    // The two ways are separate bits: using 1 and then 2 gives 3. gameOver clears them for the
    // next game.
    continueFlags |= how;
    // With the dialog closed, a repeated call fails the screenShown test above.
    controller_links::closeScreen(GAME_UI_OVER_DIALOG, 0);
    controller_links::boardContinue(currentPlayLayer);
}

void GameController::postNotification(const char* name) {
    mv::NotificationCenter::getInstance()->postNotification(name);
}
