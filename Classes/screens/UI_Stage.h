#pragma once
// A grid page of the main scene: up to fifteen mode tiles, three to a row, in menu order.
// Page 1 holds the first fifteen mode types, page 2 the next ones, and so on.

#include "framework/UI_Base.h"

class UI_Stage : public UI_Base {
public:
    static constexpr int kTilesPerPage = 15;
    static constexpr int kColumns = 3;
    static constexpr float kColumnStep = 386.f;
    static constexpr float kRowStep = 355.f;
    static constexpr float kMargin = 165.f;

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
