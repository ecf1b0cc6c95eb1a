#pragma once
// The strip over a watched replay: "Replay", the 2x button and the way out. It takes no touches
// itself (the replay's own touches pass through it to the board); the Watch view asks it which
// of its buttons a finger of the player's lifted on.

#include "framework/UI_Base.h"

namespace mv {
class Node;
struct Vec2;
}  // namespace mv

class UI_ReplayBanner : public UI_Base {
public:
    static constexpr const char* kLayoutFile = "ui/ReplayBanner.csb";

    enum class Part { None, Fast, Exit };

    static UI_ReplayBanner* create();

    bool init() override;
    void initUI() override;
    void updateUI() override {}
    const char* kindName() const override { return "UI_ReplayBanner"; }

    // The 2x button shows whether the replay runs at twice its pace.
    void showFast(bool fast);
    Part partAt(const mv::Vec2& worldPoint) const;

protected:
    UI_ReplayBanner() = default;

private:
    mv::Node* fastButton = nullptr;
    mv::Node* exitButton = nullptr;
};
