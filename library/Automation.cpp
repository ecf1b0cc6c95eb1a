/*
 * Turns one line of text into a report on the running game or an action on it, and answers in
 * text. The first word picks a branch of runCommand, which reads its own arguments from the same
 * stream and returns at once. Reports are built afresh from the director, the controller and the
 * board, while taps given as design points, surface pixels or nodes all end in tapAt. No lock is
 * taken here, so a command must run on the game thread, between the steps of a frame.
 */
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
#include "framework/ScreenKeys.h"
#include "framework/UIManage.h"
#include "screens/SceneName.h"

namespace library {
namespace {

// Takes design points. Both phases go out in the same call, with the same finger 0 and the same
// point, so no frame runs between them and the touch never moves.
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
    out << "frames " << mv::Director::getInstance()->getTotalFrames() << "\n";
    out << "tokens " << gc->getToken() << "\n";
    out << "task2 " << gc->getTaskProgress(2) << "\n";
    out << "screens";
    for (const auto& entry : UIManage::getInstance()->getUIMap()) out << " " << entry.first;
    out << "\n";
    // Read once, so that the state and the result on the line below belong to the same moment.
    const BoardView board = describeBoard();
    if (board.present) {
        out << "board " << board.state << " " << board.result << "\n";
    } else {
        out << "board none\n";
    }
    return out.str();
}

// With no tiles the answer is empty, which is not an error.
std::string tiles() {
    std::ostringstream out;
    for (const TileView& t : describeBoard().tiles) {
        out << t.column << " " << t.row << " " << (t.dark ? 1 : 0) << " " << (t.tapped ? 1 : 0)
            << " " << t.rect.getMidX() << " " << t.rect.getMidY() << "\n";
    }
    return out.str();
}

std::string view() {
    const mv::Director* director = mv::Director::getInstance();
    const mv::Rect v = director->getViewRect();
    const mv::Rect safe = director->getSafeRect();
    std::ostringstream out;
    out << "view " << v.getMinX() << " " << v.getMinY() << " " << v.size.width << " "
        << v.size.height << "\n";
    out << "safe " << safe.getMinX() << " " << safe.getMinY() << " " << safe.size.width << " "
        << safe.size.height << "\n";
    out << "scale " << director->getViewFit().scale << "\n";
    return out.str();
}

}  // namespace

// Words left over after a command's arguments are ignored: "tap 10 20 30" taps at 10, 20. An empty
// line leaves the name empty and falls through to the unknown command answer.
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
    if (name == "surface") {
        float w, h;
        // Asking for "not in range" rather than "out of range" also refuses a NaN, for which every
        // comparison is false.
        if (!(in >> w >> h) || !(w >= 1 && h >= 1 && w <= 65536 && h <= 65536))
            return "error: usage: surface WIDTH HEIGHT (pixels, 1 to 65536)";
        mv::Director::getInstance()->setFrameSize(mv::Size(w, h));
        return "ok";
    }
    if (name == "insets") {
        mv::ViewInsets i;
        // The range test runs only once all four numbers have been read. Zero is allowed here,
        // unlike for a surface side.
        if (!(in >> i.top >> i.right >> i.bottom >> i.left) ||
            !(i.top >= 0 && i.right >= 0 && i.bottom >= 0 && i.left >= 0 && i.top <= 65536 &&
              i.right <= 65536 && i.bottom <= 65536 && i.left <= 65536))
            return "error: usage: insets TOP RIGHT BOTTOM LEFT (pixels, not negative)";
        mv::Director::getInstance()->setSafeAreaInsets(i);
        return "ok";
    }
    if (name == "view") return view();
    if (name == "touch") {
        float x, y;
        if (!(in >> x >> y)) return "error: usage: touch X Y";
        const mv::Vec2 p = mv::Director::getInstance()->convertFrameToDesign(mv::Vec2(x, y));
        tapAt(p.x, p.y);
        return "ok";
    }
    if (name == "pixel") {
        float x, y;
        if (!(in >> x >> y)) return "error: usage: pixel X Y";
        // The surface pixel a design point lands on: the mapping is linear on each axis, so two
        // points of it say all.
        const mv::Director* director = mv::Director::getInstance();
        const mv::Vec2 o = director->convertFrameToDesign(mv::Vec2(0, 0));
        const mv::Vec2 u = director->convertFrameToDesign(mv::Vec2(1, 1));
        // Equal coordinates on either axis would make the division below one by zero.
        if (u.x == o.x || u.y == o.y) return "error: the surface has no size";
        std::ostringstream out;
        // Inverts the mapping on each axis. If pixel 0 lies at design y 2000 and pixel 1 at
        // 1999.5, design y 1500 gives (1500 - 2000) / -0.5 = pixel 1000; the sign of the step
        // takes care of a flipped axis.
        out << (x - o.x) / (u.x - o.x) << " " << (y - o.y) / (u.y - o.y);
        return out.str();
    }
    if (name == "tap-node" || name == "node" || name == "where") {
        std::string path;
        // The rest of the line is the path, so node names may contain spaces.
        std::getline(in >> std::ws, path);
        mv::Node* node = mv::findNodeByPath(nullptr, path);
        if (!node) return "error: no node at '" + path + "'";
        const mv::Rect r = mv::nodeWorldRect(node);
        if (name == "node") return mv::isShownOnScreen(node) ? "shown" : "hidden";
        // to_string writes six decimals where the streams above don't: 540.5 is "540.500000" here
        // and "540.5" in tiles, so compare numbers, not text.
        if (name == "where") return std::to_string(r.getMidX()) + " " + std::to_string(r.getMidY());
        tapAt(r.getMidX(), r.getMidY());
        return "ok";
    }
    if (name == "back") {
        // The phone's back key: it goes back as Escape does (on the board it pauses).
        return screen_keys::pressBack() ? "ok" : "nothing";
    }
    if (name == "start") {
        std::string id;
        if (!(in >> id)) return "error: usage: start GAME_ID";
        GameController* gc = GameController::getInstance();
        mv::json::Document entry;
        gc->getGameData(id, entry);
        // The entry must carry the id asked for before a game is started with it.
        if (mv::json::getString(entry, "id") != id) return "error: no game with id '" + id + "'";
        gc->startGame(id, false);
        return "ok";
    }
    return "error: unknown command '" + name + "'";
}

}  // namespace library
