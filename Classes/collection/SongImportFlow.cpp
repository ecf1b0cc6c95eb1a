#include "collection/SongImportFlow.h"

#include "collection/UI_Songs.h"
#include "controller/GameController.h"
#include "controller/TextFill.h"
#include "engine/base/Log.h"
#include "framework/UIManage.h"

namespace song_import {
namespace {

std::function<void()>& picker() {
    static std::function<void()> p;
    return p;
}

// A text of the table with its number and then its title filled in: the title goes in last,
// so nothing in it is ever read as a placeholder.
std::string fill(const std::string& pattern, const std::string& title, int number = 0) {
    return fillText(fillText(pattern, number), title);
}

}  // namespace

void setPicker(std::function<void()> pick) {
    picker() = std::move(pick);
}

bool hasPicker() {
    return static_cast<bool>(picker());
}

void pick() {
    if (picker()) picker()();
}

std::string failureText(songs::ImportProblem problem) {
    GameController* game = GameController::getInstance();
    return fill(game->getTidForKey("import_failed"),
                game->getTidForKey(songs::problemKey(problem)));
}

songs::ImportProblem importAndShow(const std::string& path, songs::OwnSong* imported) {
    GameController* game = GameController::getInstance();
    songs::OwnSong song;
    const songs::ImportProblem problem = game->importSong(path, song);
    if (imported) *imported = song;
    // Nothing opens over a board in play.
    if (game->getCurrentPlayLayer() != nullptr) return problem;
    UIManage* manager = UIManage::getInstance();
    if (problem != songs::ImportProblem::None) {
        manager->showDialog(DIALOG_TYPE_ALERT, failureText(problem), nullptr, nullptr);
        return problem;
    }
    auto* page = dynamic_cast<UI_Songs*>(manager->getUI(GAME_UI_SONGS * 100));
    if (!page) page = dynamic_cast<UI_Songs*>(manager->showUI(GAME_UI_SONGS, true));
    if (page) page->showSong(song.id);
    manager->showDialog(DIALOG_TYPE_ALERT,
                        fill(game->getTidForKey("import_done"), song.title, song.steps), nullptr,
                        nullptr);
    return problem;
}

}  // namespace song_import
