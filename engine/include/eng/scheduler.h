// The one clock: every frame advances all running actions, per-frame updates and timers by dt.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "eng/base.h"

namespace eng {

class Action;
class Node;

class Scheduler {
public:
    static Scheduler& get();

    /// One frame: actions first, then per-frame updates, then timers.
    void update(double dt);

    // Actions (nodes call these).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    int numberOfRunningActions(Node* target) const;

    // Timers and updates.
    void schedule(std::function<void(float)> fn, Node* target, const std::string& key, float interval,
                  int repeat, float delay, bool paused);
    void unschedule(const std::string& key, Node* target);
    bool isScheduled(const std::string& key, Node* target) const;
    void unscheduleAllForTarget(Node* target);
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);

    /// A node leaving the running scene pauses its actions and timers; entering resumes them.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    /// Everything off (tests and shutdown).
    void clear();

private:
    struct ActionEntry {
        Node* target;
        std::vector<RefPtr<Action>> actions;
        std::vector<unsigned long> born;  // the frame each action was added in
        bool paused;
    };
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        double interval, delay, elapsed;
        int repeat, fired;
        bool paused, dead;
    };
    struct UpdateEntry {
        Node* target;
        bool paused, dead;
    };
    std::vector<ActionEntry> actionTargets_;
    std::unordered_map<Node*, size_t> actionIndex_;
    std::vector<Timer> timers_;
    std::vector<UpdateEntry> updates_;
    bool updating_ = false;
    unsigned long frame_ = 0;
    void rebuildActionIndex();
};

}  // namespace eng
