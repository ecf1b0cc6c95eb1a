#pragma once
// One row of the task list: the task's title, and on the right either the progress ring with
// the coins it pays, a green "Get" once it is finished, or the red stamp once collected. The
// row takes no touches itself: the table reports a tap on it, and a tap on a finished task
// stamps it with the seal, which pays the reward as it lands.

#include "framework/UI_Base.h"

namespace mv {
class Label;
class Node;
class RadialProgress;
class Sprite;
class Text;
}  // namespace mv

class UI_Task_Cell : public UI_Base {
public:
    // Name of the layer that covers the scene while a seal comes down.
    static constexpr const char* kCoverName = "stamp_cover";
    static constexpr int kCoverZ = 5000;

    static UI_Task_Cell* create();

    bool init() override;
    void initUI() override;
    // Shows the task as the record has it now.
    void updateUI() override;

    void setTask(int id);
    int getTask() const { return task; }
    float getRingPercentage() const;
    // A tap from the table: a finished task gets its seal. True when a seal started (or, with
    // no seal to show, the reward was paid at once).
    bool clickEvent();

    // Whether a seal is coming down somewhere on the running scene.
    static bool stampRunning();

protected:
    UI_Task_Cell() = default;

private:
    mv::Node* button = nullptr;
    mv::Node* getNode = nullptr;
    mv::Node* getedNode = nullptr;
    mv::Node* rewardNode = nullptr;
    mv::Text* title = nullptr;
    float titleY = 0;  // where the layout puts the title; a collected task centres it
    mv::Sprite* groove = nullptr;

    int task = 0;
    mv::RadialProgress* progressRing = nullptr;
    mv::Label* progressLabel = nullptr;
};
