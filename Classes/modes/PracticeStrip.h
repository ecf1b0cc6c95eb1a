#pragma once
// The strip under the start tile of a Practice board while it waits for its first tap: every
// step of the song as one cell in a row ("step_<n>", from 1; a song of more than kMaxCells steps
// shares them out, each cell named after its first step), the part chosen to loop shown in
// green. A tap on the strip picks the first step of the part, the next tap its last step (the
// two taps in either order); a finger slid along the strip lays the part from where it went
// down to where it is lifted (lifted away from the strip, it picks nothing, as a button). "Whole
// song" plays the song through again. Beside it the note names on the tiles turn on and off. All of
// it is gone with the first tap on the board.

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Panel.h"

namespace mv {
class ColorLayer;
class Text;
enum class TouchPhase;
}  // namespace mv

class PracticeStrip : public mv::Panel {
public:
    static constexpr const char* kName = "practice_strip";
    static constexpr int kMaxCells = 256;

    // steps: the song's step count; first/last: the part looped (0 for the whole song).
    // onPick(first, last) or onPick(0, 0) for the whole song; onNames(on) for the name switch.
    static PracticeStrip* create(int steps, int first, int last,
                                 std::function<void(int, int)> onPick,
                                 std::function<void(bool)> onNames);

    // The step under a point on screen (world points), 0 when it is off the strip.
    int stepAt(const mv::Vec2& world) const;
    // A tap on the strip's step: the first step of a new part, or the last step of the one
    // begun.
    void pickStep(int step);
    void showPart(int first, int last);
    void setNamesOn(bool on);
    int pendingFirst() const { return pickedFirst; }

    const char* kindName() const override { return "PracticeStrip"; }

protected:
    PracticeStrip() = default;
    bool initStrip(int steps, int first, int last);

private:
    void refreshTexts();
    void onBarTouch(mv::TouchPhase phase);
    // The first step cell i (from 0) stands for; cell count: one past the last step.
    int firstStepOfCell(int cell) const;

    int steps = 0;
    int partFirst = 0, partLast = 0;    // 0, 0: the whole song
    int pickedFirst = 0;                // first step of a part begun, waiting for its last
    int shownFirst = 0, shownLast = 0;  // the part the board plays now
    int downStep = 0;                   // where a finger went down on the strip, 0: none
    int dragStep = 0;                   // the last step a sliding finger was over
    bool dragged = false;
    bool names = true;
    mv::Panel* bar = nullptr;
    std::vector<mv::ColorLayer*> cells;
    mv::Text* caption = nullptr;
    mv::Text* hint = nullptr;
    mv::Text* namesCaption = nullptr;
    std::function<void(int, int)> onPick;
    std::function<void(bool)> onNames;
};
