/*
 * Answers target and reward from a constant table by task id, through one shared instance made on
 * first use.
 */
#include "controller/TaskLogic.h"

#include <cstdio>

namespace {

TaskLogic* gInstance = nullptr;

struct TaskRow {
    int target;
    int reward;
};

// Task 1: collect rewards; 2: watch videos; 3: take free gifts; 4: set a best; 5: finish games.
constexpr TaskRow kTasks[5] = {{4, 500}, {2, 500}, {3, 300}, {1, 300}, {8, 200}};
// Given for ids outside 1 to 5, so that row() never indexes past the table.
constexpr TaskRow kUnknownTask = {5, 100};

const TaskRow& row(int id) {
    return id >= 1 && id <= 5 ? kTasks[id - 1] : kUnknownTask;
}

}  // namespace

TaskLogic* TaskLogic::getInstance() {
    if (gInstance == nullptr) {
        gInstance = new TaskLogic();
        gInstance->init();
    }
    return gInstance;
}

// Clearing the pointer lets a later getInstance build a new object instead of returning the
// released one.
void TaskLogic::releaseInstance() {
    if (gInstance == nullptr) return;
    gInstance->release();
    gInstance = nullptr;
}

int TaskLogic::getTaskTarget(int id) const {
    return row(id).target;
}

int TaskLogic::getTaskRewardNum(int id) const {
    return row(id).reward;
}

// Id 3 gives "task_3"; an unknown id gives an empty title, unlike the numbers, which fall back to
// kUnknownTask.
std::string TaskLogic::getTaskTitle(int id) const {
    if (id < 1 || id > 5) return std::string();
    char title[16];
    snprintf(title, sizeof title, "task_%d", id);
    return title;
}
