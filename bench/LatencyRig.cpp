/*
 * Puts a real game under the tap-to-sound benchmarks and finds the tiles for them to press. A
 * benchmark takes a scratch folder first, boots the controller with its notes, starts a game, asks
 * for tile after tile, and gives the folder back at the end. The functions work on the
 * process-wide director, UI manager, controller and audio system, so one game exists at a time and
 * starting another replaces it.
 */
#include "LatencyRig.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "board/BlockSprite.h"
#include "board/KeyfallContext.h"
#include "board/PlayLayer.h"
#include "common/GameDefines.h"
#include "controller/GameController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "framework/UIManage.h"

namespace latency_rig {

std::string useScratchFolder(const std::string& pattern) {
    std::string path = (std::filesystem::temp_directory_path() / pattern).string();
    // mkdtemp fills in the X's inside `path` itself, hence the mutable copy: "tap-XXXXXX" might
    // become "tap-a1B2c3".
    const std::string dir = mkdtemp(path.data());
    mv::setLogEcho(false);
    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.setWritablePath(dir);
    files.setResourceRoot("");
    files.setSearchPaths({MIRAVEL_RESOURCES_DIR});
    return dir;
}

void leaveScratchFolder(const std::string& dir) {
    mv::Director* director = mv::Director::getInstance();
    director->reset();
    director->setRenderBackend(nullptr);
    UIManage::getInstance()->cleanAllUI();
    mv::AudioSystem::shared().setDevice(nullptr);
    // With an error code, remove_all reports a failed delete without throwing, so cleaning up
    // cannot end the benchmark.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void bootWithNotes(GameController* gc) {
    gc->readLanguageData();
    gc->readReport();
    gc->initUser();
    gc->resetReport();
    gc->setMusic();
    gc->preLoadSounds();
    // Waiting here keeps the decoding of notes out of the time measured later.
    mv::AudioSystem::shared().waitUntilIdle();
}

KeyfallContext* freshGame() {
    mv::Director::getInstance()->reset();
    UIManage::getInstance()->cleanAllUI();
    GameController* gc = GameController::getInstance();
    gc->setGame("limit_60");
    mv::Director::getInstance()->runWithScene(PlayLayer::createScene());
    // The board's first frame: no finger reaches a board before it is on the screen.
    mv::Director::getInstance()->tick(1.0f / 60.0f);
    return dynamic_cast<KeyfallContext*>(gc->getCurrentPlayLayer()->getContext());
}

// In a row with two tiles to tap, the second is returned once the first has been tapped.
BlockSprite* nextTile(const KeyfallContext* board) {
    for (BlockSprite* tile : board->tilesOfRow(board->getCurrentRow())) {
        if (tile->canTap() && !tile->isTaped()) return tile;
    }
    return nullptr;
}

BlockSprite* nextTileOrFreshGame(KeyfallContext*& board) {
    BlockSprite* tile = nextTile(board);
    // A game that is over may still hold an untapped tile, so the state is tested as well. Tiles
    // kept from the old board must not be used after the switch.
    if (board->getGameState() == GAME_STATE_OVER || !tile) {
        board = freshGame();
        tile = nextTile(board);
    }
    return tile;
}

BlockSprite* nextTileOfWholeGames(KeyfallContext*& board) {
    constexpr float kFrame = 1.0f / 60.0f;
    BlockSprite* tile = nextTile(board);
    // At most 60 ticks of 1/60 s, one second of game time, stopping at the first tile found. If
    // none has come by then, the call below starts a fresh game too.
    for (int t = 0; !tile && board->getGameState() != GAME_STATE_OVER && t < 60; ++t) {
        mv::Director::getInstance()->tick(kFrame);
        tile = nextTile(board);
    }
    return nextTileOrFreshGame(board);
}

mv::Vec2 tileCentre(const KeyfallContext* board, const BlockSprite* tile) {
    const mv::Size& s = board->getTileSize();
    return board->getBlockLayer()->convertToWorldSpace(tile->getPosition() +
                                                       mv::Vec2(s.width / 2, s.height / 2));
}

// Samples swing both ways, so the size counts: -0.01 is sound, 0.0000005 is silence, and an empty
// block holds none.
bool anySound(const std::vector<float>& block) {
    for (float s : block) {
        if (std::fabs(s) > 1e-6f) return true;
    }
    return false;
}

}  // namespace latency_rig
