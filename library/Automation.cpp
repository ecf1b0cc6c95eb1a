#include "Automation.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "board/BoardView.h"
#include "controller/GameController.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/platform/Director.h"
#include "framework/UIManage.h"
#include "screens/SceneName.h"

namespace library {
namespace {

void tapAt(float x, float y) {
    mv::TouchInput input;
    input.points.push_back({0, x, y});
    input.phase = mv::TouchPhase::Began;
    mv::Director::getInstance()->handleTouchInput(input);
    input.phase = mv::TouchPhase::Ended;
    mv::Director::getInstance()->handleTouchInput(input);
}

std::string state() {
    GameController* gc = GameController::getInstance();
    std::ostringstream out;
    out << "scene " << runningSceneName() << "\n";
    out << "transition " << (mv::Director::getInstance()->isInTransition() ? 1 : 0) << "\n";
    out << "tokens " << gc->getToken() << "\n";
    out << "task2 " << gc->getTaskProgress(2) << "\n";
    out << "screens";
    for (const auto& entry : UIManage::getInstance()->getUIMap()) out << " " << entry.first;
    out << "\n";
    const BoardView board = describeBoard();
    if (board.present) {
        out << "board " << board.state << " " << board.result << "\n";
    } else {
        out << "board none\n";
    }
    return out.str();
}

std::string tiles() {
    std::ostringstream out;
    for (const TileView& t : describeBoard().tiles) {
        out << t.column << " " << t.row << " " << (t.dark ? 1 : 0) << " " << (t.tapped ? 1 : 0)
            << " " << t.rect.getMidX() << " " << t.rect.getMidY() << "\n";
    }
    return out.str();
}

}  // namespace

std::string runCommand(const std::string& line) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    if (name == "state") return state();
    if (name == "tiles") return tiles();
    if (name == "log") {
        std::string out;
        for (const std::string& l : mv::takeLogLines()) out += l + "\n";
        return out;
    }
    if (name == "tap") {
        float x, y;
        if (!(in >> x >> y)) return "error: usage: tap X Y";
        tapAt(x, y);
        return "ok";
    }
    if (name == "tap-node" || name == "node") {
        std::string path;
        std::getline(in >> std::ws, path);
        mv::Node* node = mv::findNodeByPath(nullptr, path);
        if (!node) return "error: no node at '" + path + "'";
        const mv::Rect r = mv::nodeWorldRect(node);
        if (name == "node") return mv::isShownOnScreen(node) ? "shown" : "hidden";
        tapAt(r.getMidX(), r.getMidY());
        return "ok";
    }
    if (name == "start") {
        std::string id;
        if (!(in >> id)) return "error: usage: start GAME_ID";
        GameController* gc = GameController::getInstance();
        mv::json::Document entry;
        gc->getGameData(id, entry);
        if (mv::json::getString(entry, "id") != id) return "error: no game with id '" + id + "'";
        gc->startGame(id, false);
        return "ok";
    }
    return "error: unknown command '" + name + "'";
}

}  // namespace library
