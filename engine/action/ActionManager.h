#pragma once
// Runs the actions of every node, in the order they were started. Actions of a node stand
// still while the node is paused (not in the running scene). Actions and nodes may be added,
// stopped and removed from inside an action step.

#include <cstddef>
#include <memory>

namespace mv {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Makes room now for `more` targets to start actions later at once (up to the spares kept),
    // so that a moment where nothing may be allocated (a tap) can start them.
    void reserveTargets(size_t more);
    // Retains action and starts it on target.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // The first action of target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfTargets() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every running action by dt; finished actions are stopped and removed.
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mv
