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

protected:
    UI_Stage() = default;

private:
    int page = 1;
};
