#pragma once
// The fixed table of the five daily tasks: target, token reward and title text of each. The
// progress itself lives in the player record and is changed only by GameController.

#include "engine/base/Ref.h"

#include <string>

class TaskLogic : public mv::Ref {
public:
    static TaskLogic* getInstance();
    static void releaseInstance();
    bool init() { return true; }

    int getTaskTarget(int id) const;
    int getTaskRewardNum(int id) const;
    std::string getTaskTitle(int id) const;

private:
    TaskLogic() = default;
};
