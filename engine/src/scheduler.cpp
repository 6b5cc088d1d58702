#include "eng/scheduler.h"

#include <algorithm>

#include "eng/actions.h"
#include "eng/node.h"

namespace eng {

Scheduler& Scheduler::get() {
    static Scheduler s;
    return s;
}

// --- Actions ---

void Scheduler::addAction(Action* action, Node* target, bool paused) {
    auto it = actionIndex_.find(target);
    if (it == actionIndex_.end()) {
        actionIndex_[target] = actionTargets_.size();
        actionTargets_.push_back({target, {}, {}, paused});
        it = actionIndex_.find(target);
    }
    ActionEntry& e = actionTargets_[it->second];
    // An action added during a frame starts counting with the next one, whichever node it is on,
    // so the parts of one character that a cue starts together stay together.
    e.actions.emplace_back(action);
    e.born.push_back(frame_);
    action->startWithTarget(target);
}

void Scheduler::removeAllActionsFromTarget(Node* target) {
    auto it = actionIndex_.find(target);
    if (it == actionIndex_.end()) return;
    ActionEntry& e = actionTargets_[it->second];
    // Emptied slots are compacted after the frame, so a loop over them stays valid.
    for (auto& a : e.actions) {
        if (a) a->stop();
        a.reset();
    }
    // The node may be on its way out: forget it now and drop the entry with the next frame's
    // compaction, so tearing down a scene of n nodes costs n steps, not n times n.
    e.target = nullptr;
    e.paused = true;
    actionIndex_.erase(it);
}

void Scheduler::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    auto it = actionIndex_.find(action->getTarget());
    if (it == actionIndex_.end()) return;
    for (auto& a : actionTargets_[it->second].actions)
        if (a.get() == action) {
            a->stop();
            a.reset();
        }
}

void Scheduler::removeActionByTag(int tag, Node* target) {
    auto it = actionIndex_.find(target);
    if (it == actionIndex_.end()) return;
    for (auto& a : actionTargets_[it->second].actions)
        if (a && a->getTag() == tag) {
            a->stop();
            a.reset();
            return;
        }
}

Action* Scheduler::getActionByTag(int tag, Node* target) const {
    auto it = actionIndex_.find(target);
    if (it == actionIndex_.end()) return nullptr;
    for (auto& a : actionTargets_[it->second].actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

int Scheduler::numberOfRunningActions(Node* target) const {
    auto it = actionIndex_.find(target);
    if (it == actionIndex_.end()) return 0;
    int n = 0;
    for (auto& a : actionTargets_[it->second].actions)
        if (a && !a->isDone()) ++n;
    return n;
}

void Scheduler::rebuildActionIndex() {
    actionIndex_.clear();
    for (size_t i = 0; i < actionTargets_.size(); ++i) actionIndex_[actionTargets_[i].target] = i;
}

// --- Timers and updates ---

void Scheduler::schedule(std::function<void(float)> fn, Node* target, const std::string& key, float interval,
                         int repeat, float delay, bool paused) {
    // Scheduling a key again replaces its interval, as screens re-arm their timers.
    for (Timer& t : timers_)
        if (!t.dead && t.target == target && t.key == key) {
            t.fn = std::move(fn);
            t.interval = exactSeconds(interval);
            t.repeat = repeat;
            t.delay = delay < 0 ? -1.0 : exactSeconds(delay);
            t.elapsed = 0;
            t.fired = 0;
            return;
        }
    timers_.push_back({target, key, std::move(fn), exactSeconds(interval),
                       delay < 0 ? -1.0 : exactSeconds(delay), 0.0, repeat, 0, paused, false});
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    for (Timer& t : timers_)
        if (t.target == target && t.key == key) t.dead = true;
}

bool Scheduler::isScheduled(const std::string& key, Node* target) const {
    for (const Timer& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (Timer& t : timers_)
        if (t.target == target) t.dead = true;
    for (UpdateEntry& u : updates_)
        if (u.target == target) u.dead = true;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    for (UpdateEntry& u : updates_)
        if (!u.dead && u.target == target) return;
    updates_.push_back({target, paused, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (UpdateEntry& u : updates_)
        if (u.target == target) u.dead = true;
}

void Scheduler::pauseTarget(Node* target) {
    auto it = actionIndex_.find(target);
    if (it != actionIndex_.end()) actionTargets_[it->second].paused = true;
    for (Timer& t : timers_)
        if (t.target == target) t.paused = true;
    for (UpdateEntry& u : updates_)
        if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    auto it = actionIndex_.find(target);
    if (it != actionIndex_.end()) actionTargets_[it->second].paused = false;
    for (Timer& t : timers_)
        if (t.target == target) t.paused = false;
    for (UpdateEntry& u : updates_)
        if (u.target == target) u.paused = false;
}

void Scheduler::clear() {
    for (auto& e : actionTargets_)
        for (auto& a : e.actions)
            if (a) a->stop();
    actionTargets_.clear();
    actionIndex_.clear();
    timers_.clear();
    updates_.clear();
}

// --- The frame ---

void Scheduler::update(double dt) {
    updating_ = true;
    ++frame_;

    // Actions. Targets and actions added during this loop wait for the next frame.
    size_t targetCount = actionTargets_.size();
    for (size_t i = 0; i < targetCount; ++i) {
        if (actionTargets_[i].paused || !actionTargets_[i].target) continue;
        Node* target = actionTargets_[i].target;
        // A step may remove the node from its parent; keep it alive until its actions are done.
        RefPtr<Node> hold(target);
        size_t actionCount = actionTargets_[i].actions.size();
        for (size_t j = 0; j < actionCount; ++j) {
            if (actionTargets_[i].born[j] == frame_) continue;
            RefPtr<Action> a = actionTargets_[i].actions[j];
            if (!a || a->isDone()) continue;
            a->advance(dt);
            if (a->isDone()) {
                // The slot may already be cleared by a stop inside the step.
                auto& slot = actionTargets_[i].actions[j];
                if (slot.get() == a.get()) {
                    a->stop();
                    slot.reset();
                }
            }
            if (actionTargets_[i].paused || !actionTargets_[i].target) break;
        }
    }

    // Per-frame updates (particles and the like).
    size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].dead || updates_[i].paused) continue;
        RefPtr<Node> hold(updates_[i].target);
        hold->update(float(dt));
    }

    // Timers.
    size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        if (timers_[i].dead || timers_[i].paused) continue;
        timers_[i].elapsed += dt;
        for (;;) {
            Timer& t = timers_[i];
            if (t.dead) break;
            double due = (t.fired == 0 && t.delay >= 0) ? t.delay : t.interval;
            if (t.elapsed + 1e-7 < due) break;
            t.elapsed -= due;
            t.fired++;
            bool last = t.repeat >= 0 && t.fired > t.repeat;
            if (last) t.dead = true;
            // Copy: the call-back may schedule new timers and move the vector.
            auto fn = t.fn;
            RefPtr<Node> hold(t.target);
            fn(float(due));
            if (last || due <= 0) break;
        }
    }

    updating_ = false;

    // Compact what was stopped during the frame.
    bool changed = false;
    for (auto& e : actionTargets_) {
        size_t kept = 0;
        for (size_t j = 0; j < e.actions.size(); ++j)
            if (e.actions[j]) {
                e.actions[kept] = std::move(e.actions[j]);
                e.born[kept] = e.born[j];
                ++kept;
            }
        e.actions.resize(kept);
        e.born.resize(kept);
    }
    auto emptyEnd = std::remove_if(actionTargets_.begin(), actionTargets_.end(),
                                   [](const ActionEntry& e) { return e.actions.empty(); });
    if (emptyEnd != actionTargets_.end()) {
        actionTargets_.erase(emptyEnd, actionTargets_.end());
        changed = true;
    }
    if (changed) rebuildActionIndex();
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                  timers_.end());
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.dead; }),
        updates_.end());
}

}  // namespace eng
