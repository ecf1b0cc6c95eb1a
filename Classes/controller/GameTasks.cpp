// Progress of the five daily tasks and the collection of their rewards.

#include "controller/GameController.h"

#include "controller/TaskLogic.h"
#include "controller/common_function.h"

#include <cstdio>

namespace {

common_function* fn() {
    return common_function::instance();
}

}  // namespace

// Points into the record itself, so writes through it change what saveReport() stores; null when
// the entry is missing or not an object, which every caller checks.
GameController::Value* GameController::taskEntry(int id) {
    char name[24];
    snprintf(name, sizeof name, "task_%d", id);
    Value* task = mv::json::findMember(recordObject("game_task"), name);
    return task != nullptr && task->IsObject() ? task : nullptr;
}

// Moves a task from state 0 (running) to 1 (reward waiting); in any other state the call changes
// nothing.
void GameController::checkTask(int id, int amount) {
    Value* task = taskEntry(id);
    if (task == nullptr) return;
    if (mv::json::getInt(*task, "state") != 0) return;
    int target = TaskLogic::getInstance()->getTaskTarget(id);
    // Summed in 64 bits so a large stored progress cannot overflow, then capped: progress 2 plus 5
    // with a target of 3 stores 3 and completes the task.
    long long progress = static_cast<long long>(mv::json::getInt(*task, "progress")) + amount;
    if (progress > target) progress = target;
    auto& alloc = report.GetAllocator();
    fn()->replaceOrInsertMember(*task, "progress", static_cast<int>(progress), alloc);
    if (progress == target) {
        fn()->replaceOrInsertMember(*task, "state", 1, alloc);
        postNotification(POST_UPDATE_DOT);
    }
    saveReport();
}

int GameController::getTaskStatus(int id) {
    Value* task = taskEntry(id);
    return task ? mv::json::getInt(*task, "state") : 0;
}

int GameController::getTaskProgress(int id) {
    Value* task = taskEntry(id);
    return task ? mv::json::getInt(*task, "progress") : 0;
}

void GameController::getTaskReward(int id) {
    Value* task = taskEntry(id);
    if (task == nullptr) return;
    TaskLogic* tasks = TaskLogic::getInstance();
    if (mv::json::getInt(*task, "state") != 1 ||
        mv::json::getInt(*task, "progress") < tasks->getTaskTarget(id)) {
        return;
    }
    RecordChange change(this);
    // State 2 (collected) is set before checkTask(1, 1), so collecting task 1's own reward does
    // not count towards task 1 again.
    fn()->replaceOrInsertMember(*task, "state", 2, report.GetAllocator());
    addTokenForReward(tasks->getTaskRewardNum(id), false);
    checkTask(1, 1);
    saveReport();
    postNotification(POST_UPDATE_DOT);
}

// True while at least one task is still in state 0, despite the name; missing entries are skipped.
bool GameController::hasNoFinishTask() {
    for (int id = 1; id <= 5; ++id) {
        Value* task = taskEntry(id);
        if (task && mv::json::getInt(*task, "state") == 0) return true;
    }
    return false;
}

// True when some reward waits to be collected (state 1).
bool GameController::hasNoRewardTask() {
    for (int id = 1; id <= 5; ++id) {
        Value* task = taskEntry(id);
        if (task && mv::json::getInt(*task, "state") == 1) return true;
    }
    return false;
}
