#pragma once
// The main scene's panel: a page view whose first page is the main page and whose further pages
// are grids of mode tiles, a row of page dots, a top bar with the settings button, the token
// badge, and a background gradient that drifts slowly from one colour pair to the next.

#include "engine/base/Color.h"
#include "framework/UI_Base.h"
#include "screens/UI_Stage.h"

namespace mv {
class Button;
class Node;
class PageView;
class Panel;
enum class PageViewEvent;
enum class TouchPhase;
}  // namespace mv

class NODE_Token;

class SCENE_Main : public UI_Base {
public:
    static constexpr int kTilesPerPage = UI_Stage::kTilesPerPage;
    // One colour step every this many seconds, twenty steps toward a pair.
    static constexpr double kStepSeconds = 0.35;
    static constexpr int kStepsPerPair = 20;
    static constexpr int kColorPairs = 3;

    static SCENE_Main* create();
    ~SCENE_Main() override;

    bool init() override;
    void initUI() override;
    // Refreshes the token badge.
    void updateUI() override;
    // Below the main page: Escape has nothing to close here.
    mv::Widget* backButton() const override { return nullptr; }
    // The background drift.
    void update(float dt) override;

    void updateDots();
    void pageViewCallback(mv::Ref* sender, mv::PageViewEvent event);
    // "POST_START_BTN": on to the first page of mode tiles.
    void start(mv::Ref* sender);
    // Escape on a page of modes: back to the main page. False on the main page itself.
    bool backToMainPage();
    // "POST_SHOW_SCENE": a full page opened (false) or closed (true) over the main scene.
    void showScene(mv::Ref* value);

    // Pages for a number of mode types: the main page and as many grids as they fill.
    static int pageCountFor(int modeTypes);
    // x of the first dot on a window `width` wide with `pages` dots.
    static int dotStartX(float width, int pages);

    int getPageCount() const { return pages; }
    mv::PageView* getPageView() const { return pageView; }
    NODE_Token* getTokenNode() const { return tokenNode; }
    int getColorIndex() const { return colorIndex; }
    int getStepCount() const { return stepCount; }

protected:
    // One thumb: the gear and the token badge come down below the songs button, at the sides.
    void arrangeForThumb(bool oneThumb) override;

    SCENE_Main();

private:
    void onSettingTouch(mv::Ref* sender, mv::TouchPhase phase);
    // Steps of one twentieth of the way from the panel's colours toward pair colorIndex.
    void aimAtPair();

    mv::Panel* rootPanel = nullptr;
    NODE_Token* tokenNode = nullptr;
    mv::PageView* pageView = nullptr;
    mv::Node* topPanel = nullptr;
    mv::Node* dots = nullptr;
    mv::Button* settingButton = nullptr;
    int pages = 0;
    double elapsed = 0;
    int stepCount = 0;
    int colorIndex = 0;
    mv::Color4F startColorStep;
    mv::Color4F endColorStep;
};
