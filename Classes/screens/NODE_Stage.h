#pragma once
// One mode tile on a grid page: the mode's icon and name, its badge ("new", "hot"), and the
// number of variants when it has several. The tile sits on a page the player swipes, so it lets
// every touch through to the page view and tells a tap from a swipe by how far it has itself
// moved with the page since the finger went down.

#include <string>

#include "framework/UI_Base.h"

namespace mv {
class Panel;
enum class TouchPhase;
}  // namespace mv

class NODE_Stage : public UI_Base {
public:
    // A tile that moved this far (world points) with its page is a swipe, not a tap.
    static constexpr float kTapSlop = 20.f;
    // The corner badge's word stays inside the badge's round ends.
    static constexpr float kSignTextWidth = 100.f;

    static NODE_Stage* create(const std::string& modeType);

    // Builds the tile for the mode type given to create().
    bool init() override;
    void initUI() override;
    void updateUI() override;

    void onTouchEvent(mv::Ref* sender, mv::TouchPhase phase);
    // Selects the mode: one variant starts at once, several open the variant ring.
    void click();

    const std::string& getModeType() const { return modeType; }

protected:
    NODE_Stage() = default;

private:
    float panelWorldX() const;

    std::string modeType;
    float touchStartX = 0.f;
    bool tapValid = true;
    mv::Panel* panel = nullptr;
};
