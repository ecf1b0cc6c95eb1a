#include "Autoplay.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "Session.h"
#include "WindowHost.h"
#include "board/BoardView.h"
#include "common/GameDefines.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/scene/Node.h"
#include "framework/UIManage.h"

namespace desktop {
namespace {

// A perfect bot never loses an endless game (a Relay leg after leg, say), so after a minute and a
// half of play it tires and stops playing: the game then ends the way it ends for a player who
// stops. Limits longer than that do not exist in the catalogue.
constexpr long kBotPlayFrames = 60L * 90L;
// Frames after the bot stopped in which the game must have come back to the main scene. Racing
// carries the seconds left of every level into the next, so after a good run a player who stops
// still has more than a minute on the clock.
constexpr long kMaxFrames = kBotPlayFrames + 60L * 180L;

// Where a failed game offers a continue, the bot declines the way the dialog's end button does.
bool declineContinue(Session& session) {
    if (!UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100)) return false;
    mv::Node* endButton = mv::findNodeByPath(nullptr, "over_btn");
    if (!endButton) return false;
    const mv::Size size = endButton->getContentSize();
    const mv::Vec2 centre =
        endButton->convertToWorldSpace(mv::Vec2(size.width / 2, size.height / 2));
    mv::TouchInput input;
    input.phase = mv::TouchPhase::Began;
    input.points.push_back({0, centre.x, centre.y});
    session.touch(input);
    input.phase = mv::TouchPhase::Ended;
    session.touch(input);
    return true;
}

}  // namespace

int autoplay(Session& session, const std::string& gameId, std::ostream& out,
             const volatile std::sig_atomic_t* stop) {
    GameController* gc = GameController::getInstance();
    mv::json::Document entry;
    gc->getGameData(gameId, entry);
    if (mv::json::getString(entry, "id") != gameId) {
        mv::log("autoplay: no game with id '%s'", gameId.c_str());
        return 1;
    }
    // Let the main scene settle, then start the game the way the stage pages do.
    for (int i = 0; i < 30; ++i) session.frame();
    gc->startGame(gameId, false);

    const long startFrame = session.frameCount();
    bool sawBoard = false;
    bool ended = false;
    int declined = 0;
    int lastResult = GAME_RESULT_NONE;
    session.setBot(true);
    auto nextFrame = std::chrono::steady_clock::now();
    while (session.frameCount() - startFrame < kMaxFrames) {
        if (session.frameCount() - startFrame >= kBotPlayFrames) {
            // Tired, the bot plays no more, but a board that waits for its start tile (Racing
            // between levels) still gets it, or its clock would never run out.
            session.setBot(describeBoard().state == GAME_STATE_READY);
        }
        session.frame();
        // In the window it is a demo: played at the game's own pace, not as fast as it can go.
        if (session.window()) {
            nextFrame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrame);
        }
        BoardView board = describeBoard();
        if (board.present) {
            sawBoard = true;
            lastResult = board.result;
        }
        if (sawBoard && !board.present) {  // gameOver switched back to the main scene
            ended = true;
            break;
        }
        if (declined < 4 && declineContinue(session)) ++declined;
        if (session.window() && session.window()->quitRequested()) break;
        if (stop && *stop) break;
    }
    session.setBot(false);

    rapidjson::StringBuffer buf;
    mv::json::Writer w(buf);  // the game id comes from the command line
    w.StartObject();
    w.Key("gameId");
    w.String(gameId.c_str());
    w.Key("gameType");
    w.String(mv::json::getString(entry, "mode").c_str());
    w.Key("result");
    w.Int(lastResult);
    w.Key("finished");
    w.Bool(ended);
    w.Key("score");
    w.Double(gc->getLastScore());
    w.Key("scoreText");
    w.String(common_function::instance()
                 ->scoreFormat(static_cast<float>(gc->getLastScore()), gc->getType())
                 .c_str());
    w.Key("tapCount");
    w.Int(gc->getLastTapCount());
    w.Key("frames");
    w.Int64(session.frameCount() - startFrame);
    w.EndObject();
    out << buf.GetString() << std::endl;
    return ended ? 0 : 1;
}

}  // namespace desktop
