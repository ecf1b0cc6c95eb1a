#pragma once
// The base of every screen: a layer that loads one layout file, keeps the layout's timeline and
// plays its animations "show", "idel" and "close". Screens override initUI (look up nodes, bind
// buttons), updateUI (fill from the game's data) and, if they want, idelUI.

#include <string>

#include "common/GameDefines.h"
#include "engine/layout/TimelineData.h"
#include "engine/scene/Layer.h"
#include "framework/OneThumb.h"

namespace mv {
class Timeline;
class Widget;
}  // namespace mv

class UI_Base : public mv::Layer {
public:
    const char* kindName() const override { return "Screen"; }

    // Loads the layout, runs its timeline on the root node, fits the root to the screen and
    // adds it. False when the layout cannot be built.
    virtual bool init(const std::string& layoutFile);
    bool init() override;

    virtual void initUI() = 0;
    virtual void updateUI() = 0;
    // The "show" animation has ended: the base loops "idel".
    virtual void idelUI();

    // Keyboard: the button Escape presses (the screen's close or back button; base: a shown
    // "close_btn", "back_btn" or "closeBtn" of the layout) and the one Enter presses (base: none).
    // Null: the key does nothing on this screen.
    virtual mv::Widget* backButton() const;
    virtual mv::Widget* confirmButton() const { return nullptr; }
    // What Escape (and the phone's back key) does here; base: presses backButton(). A screen
    // whose way back is not a button (a page to scroll back from, a flight to cut short) does it
    // here. False when it did nothing.
    virtual bool pressBackKey();
    // What Enter does here; base: presses confirmButton(). False when it did nothing.
    virtual bool confirm();

    // The accessibility choices of hands and text as they are now: the base makes every text
    // of the screen as large as the text size asks, and moves nothing; a screen whose buttons
    // move for one thumb overrides arrangeForThumb. Called when the screen shows and whenever a
    // choice changes.
    void applyAccessOptions();

    void showUI();
    // Animates the screen out (its "close" animation) and removes it at the end.
    void closeUI();
    void removeUI();
    void playAction(const std::string& name);
    void showFrameCallback(const mv::EventFrame& frame);

    void setType(GAME_UI type) { this->type = type; }
    GAME_UI getType() const { return type; }
    const std::string& getLayoutFile() const { return layoutFile; }
    mv::Node* getRootNode() const { return rootNode; }
    mv::Timeline* getTimeline() const { return timeline; }

    // Depth-first search for a node of the layout by name (below the root).
    mv::Node* seekNode(const std::string& name) const;
    template <typename T>
    T* seek(const std::string& name) const {
        return dynamic_cast<T*>(seekNode(name));
    }

    void onEnter() override;

protected:
    UI_Base() = default;
    ~UI_Base() override;

    std::string layoutFile;
    mv::Node* rootNode = nullptr;
    mv::Timeline* timeline = nullptr;
    GAME_UI type = GAME_UI_MAIN;

    // Moves the screen's buttons into the lower half (one thumb) or back where the layout put
    // them, through `thumbPlacement`. Base: a close or back button above the middle goes to
    // its mirror image below it (a card's top corner to its foot, a page's back arrow to the
    // page's foot).
    virtual void arrangeForThumb(bool oneThumb);
    one_thumb::Placement thumbPlacement;

    // Whether what lies below takes touches at all while the screen animates out; base no: a
    // closing screen still covers what it covered.
    virtual bool passesTouchesWhileClosing() const { return false; }
    // Where it does, whether a touch beginning at this point on screen goes below; the others
    // the closing screen still takes and does nothing with. Base: every touch.
    virtual bool passesTouchWhileClosing(const mv::Vec2& worldPoint) const { return true; }

    // The factory every screen class uses: construct, init(), autorelease; null on failure.
    template <typename T>
    static T* createScreen(T* screen) {
        if (screen && screen->init()) {
            screen->autorelease();
            return screen;
        }
        delete screen;
        return nullptr;
    }
};
