#pragma once
// The ghost's marker: a thin bar with a small pointer at the right edge of the board, at the
// height of the row the player's best run had reached at this moment of play. With the ghost
// as far as the player it sits beside the row to tap next; each tile the ghost is ahead puts
// it one row higher, each tile behind one row lower. A ghost beyond the screen waits at the
// top or bottom edge, its pointer turned that way.
//
// It only reads the board and the ghost's run (controller/GameGhost.h); the game plays the
// same with it or without it.

#include "board/KeyfallContext.h"
#include "controller/GameGhost.h"
#include "engine/scene/Node.h"

namespace mv {
class DrawFacade;
}

class GhostMarker : public mv::Node {
public:
    static constexpr const char* kName = "ghost_marker";
    // Above the tiles, below the in-game screen (a sibling of the board).
    static constexpr int kZOrder = 50;
    // Width of the bar at the edge and the pointer's reach into the board, in design points.
    static constexpr float kBarWidth = 14.f;
    static constexpr float kPointerReach = 40.f;

    // Where the ghost stands on a board, at the board's present moment of play.
    struct Place {
        int taps = 0;       // correct taps of the best run by now
        int rowsAhead = 0;  // taps − the player's taps: rows above the player's next row
        float y = 0.f;      // the marker's centre, world design points
        int pinned = 0;     // +1 held at the top edge, −1 at the bottom, 0 on its row
    };
    static Place placeOn(const KeyfallContext& board, const ghost::Run& run);

    static GhostMarker* create(const ghost::Run& run);

    // Moves the marker to where the ghost stands now (every drawing, after the frame's updates
    // and actions, and once when it is added).
    void follow();
    void visit(mv::Renderer& renderer, const mv::AffineTransform& parentToWorld) override;
    void draw(mv::Renderer& renderer, const mv::AffineTransform& transform) override;
    const char* kindName() const override { return "GhostMarker"; }

    const Place& getPlace() const { return place; }
    const ghost::Run& getRun() const { return run; }

protected:
    GhostMarker() = default;

private:
    void drawMarker(mv::DrawFacade& facade, const mv::AffineTransform& modelView) const;

    ghost::Run run;
    Place place;
};
