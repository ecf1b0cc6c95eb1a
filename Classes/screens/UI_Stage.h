#pragma once
// A grid page of the main scene: up to twelve mode tiles, four rows of three, in menu order,
// spread over the page's height. Page 1 holds the first twelve mode types, page 2 the next
// ones (the last nine of the 21 fill three of its rows), and so on.

#include "framework/UI_Base.h"

class UI_Stage : public UI_Base {
public:
    static constexpr int kTilesPerPage = 12;
    static constexpr int kColumns = 3;
    static constexpr float kColumnStep = 386.f;
    static constexpr float kRowStep = 420.f;
    static constexpr float kMargin = 165.f;     // first column's centre from the list's left
    static constexpr float kTopMargin = 200.f;  // first row's centre below the list's top

    static UI_Stage* create(int page);

    bool init() override;
    bool initWithPage(int page);
    void initUI() override {}
    void initUI(int page);
    void updateUI() override {}

    int getPage() const { return page; }

    // For one thumb the tiles keep their columns and order but come down into the lower half:
    // the upper two rows between the main scene's row of gear and token badge and the page's
    // middle, the lower two between that row and the page's dots, all made as much smaller as
    // it takes (in the list's points).
    static constexpr float kThumbFoot = -80.f;     // the lowest tile's foot, above the dots
    static constexpr float kThumbBarFoot = 290.f;  // below the gear and the token badge
    static constexpr float kThumbBarTop = 450.f;   // above them
    static constexpr float kThumbTop = 850.f;      // the highest tile's top, below the middle

protected:
    UI_Stage() = default;
    void arrangeForThumb(bool oneThumb) override;

private:
    int page = 1;
};
