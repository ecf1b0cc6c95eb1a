#pragma once
// The variant ring: the chosen mode's icon and name in the middle and, around it, one coloured
// button per catalogue entry of the mode (at most eight). A tap on a button starts that game; a
// tap on the dark backdrop closes the ring.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "framework/UI_Base.h"

namespace mv {
class Panel;
class Text;
}  // namespace mv

class UI_StageSelect : public UI_Base {
public:
    static constexpr int kMaxButtons = 8;
    static constexpr double kRadius = 400.0;
    // A variant's label inside its coloured disc (212 points across): at most this wide, from
    // this size down to the smallest; the mode's name inside the middle disc at its height.
    static constexpr float kLabelSize = 65.f;
    static constexpr float kLabelWidth = 170.f;
    static constexpr float kLabelRoomHeight = 100.f;
    static constexpr float kSmallestLabelSize = 30.f;
    static constexpr float kTitleWidth = 260.f;

    // A variant's label as the ring shows it, already made to fit.
    static mv::Text* makeLabel(const std::string& text);

    static UI_StageSelect* create();

    bool init() override;
    void initUI() override;
    void updateUI() override {}
    // The ring closes as a tap beside it would.
    mv::Widget* backButton() const override;

    void clickEvent(mv::Ref* sender);

    // Where the buttons of a group of n entries go around the centre, in ring order: at most
    // eight, 360 / n degrees apart (whole degrees), turned a quarter when n is odd so that a
    // lone top button stands upright.
    static std::vector<double> ringAngles(int n);
    static std::vector<mv::Vec2> ringOffsets(int n);

protected:
    UI_StageSelect() = default;

private:
    mv::Panel* rootPanel = nullptr;
};
