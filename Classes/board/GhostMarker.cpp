#include "board/GhostMarker.h"

#include <algorithm>

#include "board/BlockSprite.h"
#include "engine/platform/Director.h"
#include "engine/render/DrawFacade.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace {

// A cool turquoise that shows on the dark tiles and on the light sky alike.
constexpr float kColor[4] = {0.10f, 0.80f, 0.74f, 0.92f};
// Half the bar's height, as a part of a tile's height.
constexpr float kHalfBarOfTile = 0.3f;
// Half the pointer's height.
constexpr float kPointerHalf = 26.f;

// The centre of the row the player taps next: the lowest row that still holds a tile to tap,
// counted from the bottom row up (the current row when every row is clear).
float nextRowCentre(const KeyfallContext& board) {
    const float half = board.getTileSize().height / 2;
    const mv::Layer* blocks = board.getBlockLayer();
    const int rows = board.getRowCount();
    for (int k = 0; k < rows; ++k) {
        const KeyfallContext::TileList& row =
            board.tilesOfRow(board.nextIndex(board.getBottomRow(), k));
        if (row.empty() || board.canPass(row)) continue;
        return blocks->convertToWorldSpace(row.front()->getPosition()).y + half;
    }
    const KeyfallContext::TileList& row = board.tilesOfRow(board.getCurrentRow());
    if (row.empty()) return half;
    return blocks->convertToWorldSpace(row.front()->getPosition()).y + half;
}

}  // namespace

GhostMarker::Place GhostMarker::placeOn(const KeyfallContext& board, const ghost::Run& run) {
    Place p;
    p.taps = ghost::tapsAt(run, board.getPlaySeconds(), board.getGameState() != GAME_STATE_PLAYING);
    p.rowsAhead = p.taps - board.getTapCount();
    const float tile = board.getTileSize().height;
    const float height = mv::Director::getInstance()->getVisibleSize().height;
    const float halfBar = kHalfBarOfTile * tile;
    const float y = nextRowCentre(board) + static_cast<float>(p.rowsAhead) * tile;
    p.y = std::min(std::max(y, halfBar), height - halfBar);
    p.pinned = y > height - halfBar ? 1 : (y < halfBar ? -1 : 0);
    return p;
}

GhostMarker* GhostMarker::create(const ghost::Run& run) {
    GhostMarker* marker = new GhostMarker();
    if (!marker->init()) {
        delete marker;
        return nullptr;
    }
    marker->run = run;
    marker->setName(kName);
    marker->autorelease();
    return marker;
}

void GhostMarker::follow() {
    const auto* board = dynamic_cast<const KeyfallContext*>(getParent());
    if (!board) return;
    place = placeOn(*board, run);
    const float width = mv::Director::getInstance()->getVisibleSize().width;
    setPosition(getParent()->convertToNodeSpace(mv::Vec2(width, place.y)));
}

void GhostMarker::visit(mv::Renderer& renderer, const mv::AffineTransform& parentToWorld) {
    follow();
    mv::Node::visit(renderer, parentToWorld);
}

void GhostMarker::draw(mv::Renderer& renderer, const mv::AffineTransform& transform) {
    renderer.addCustom(getGlobalZOrder(), transform,
                       [this](mv::DrawFacade& facade, const mv::AffineTransform& modelView) {
                           drawMarker(facade, modelView);
                       });
}

void GhostMarker::drawMarker(mv::DrawFacade& facade, const mv::AffineTransform& modelView) const {
    const auto* board = dynamic_cast<const KeyfallContext*>(getParent());
    const float halfBar = kHalfBarOfTile * (board ? board->getTileSize().height : 552.f);
    const float alpha = kColor[3] * static_cast<float>(getDisplayedOpacity()) / 255.f;
    float rgba[16];
    for (int i = 0; i < 4; ++i) {
        rgba[i * 4 + 0] = kColor[0] * alpha;  // premultiplied, for the blend below
        rgba[i * 4 + 1] = kColor[1] * alpha;
        rgba[i * 4 + 2] = kColor[2] * alpha;
        rgba[i * 4 + 3] = alpha;
    }
    facade.usePositionColorProgram(modelView);
    facade.setBlendFunc(mv::BlendFactor::One, mv::BlendFactor::OneMinusSrcAlpha);
    facade.setColorArray(rgba);

    // The bar along the right edge (the node sits on the edge, at the marker's centre).
    const float bar[8] = {-kBarWidth, -halfBar, -kBarWidth, halfBar, 0, -halfBar, 0, halfBar};
    facade.setPositionArray(bar);
    facade.drawArrays(mv::Primitive::TriangleStrip, 0, 4);

    // The pointer: into the board at the ghost's row, or along the edge towards a ghost that
    // is beyond the screen.
    const float x = -kBarWidth;
    float pointer[6];
    if (place.pinned > 0) {
        const float p[6] = {x - kPointerReach,          halfBar - 2 * kPointerHalf, x,
                            halfBar - 2 * kPointerHalf, x - kPointerReach / 2,      halfBar};
        std::copy(p, p + 6, pointer);
    } else if (place.pinned < 0) {
        const float p[6] = {x - kPointerReach,           -halfBar + 2 * kPointerHalf, x,
                            -halfBar + 2 * kPointerHalf, x - kPointerReach / 2,       -halfBar};
        std::copy(p, p + 6, pointer);
    } else {
        const float p[6] = {x, kPointerHalf, x, -kPointerHalf, x - kPointerReach, 0};
        std::copy(p, p + 6, pointer);
    }
    facade.setPositionArray(pointer);
    facade.drawArrays(mv::Primitive::Triangles, 0, 3);
}
