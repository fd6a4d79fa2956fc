// The timed, group and after-all queues of script calls, and the functions
// through which the scripts fill and clear them.

#include "scripting/Logic.h"

#include "base/Log.h"
#include "scripting/ILogicWorld.h"
#include "scripting/LogicCalls.h"

#include <algorithm>

void CLogic::enqueueFunction(float delay, const std::string& name) {
    auto call = std::make_unique<TimedCall>();
    call->time = queueClock_ + delay;
    call->name = name;
    // Ahead of every call due at the same time: equal times run in the
    // reverse order of queueing, as the level scripts expect.
    auto at = std::find_if(timedQueue_.begin(), timedQueue_.end(), [&](const auto& c) {
        return !c->removed && c->time >= call->time;
    });
    timedQueue_.insert(at, std::move(call));
    ++timedCount_;
}

void CLogic::runDueFunctions() {
    if (runningTimed_) {
        return;
    }
    runningTimed_ = true;
    bool capped = false;
    for (int calls = 0;; ++calls) {
        TimedCall* first = nullptr;
        for (const auto& c : timedQueue_) {
            if (!c->removed) {
                first = c.get();
                break;
            }
        }
        if (first == nullptr || first->time > queueClock_) {
            break;
        }
        if (calls == kMaxCallsPerPass) {
            capped = true;
            if (!timedCapped_) {
                LOG_WARNING("lua",
                            "timed script queue: %d calls in one pass (next: %s); the rest waits "
                            "for the next pass",
                            kMaxCallsPerPass, first->name.c_str());
            }
            break;
        }
        // Consumed before it runs, so a call that clears the queue or
        // queues more never sees it again. Calls it queues that are already
        // due run in this pass.
        first->removed = true;
        --timedCount_;
        const std::string name = first->name;
        callFunction(name);
    }
    runningTimed_ = false;
    timedCapped_ = capped;
    timedQueue_.erase(std::remove_if(timedQueue_.begin(), timedQueue_.end(),
                                     [](const auto& c) { return c->removed; }),
                      timedQueue_.end());
    if (timedCount_ == 0) {
        queueClock_ = 0.0f;
        timedQueue_.clear();
    }
}

void CLogic::clearQueue() {
    if (runningTimed_) {
        for (auto& c : timedQueue_) {
            c->removed = true;
        }
    } else {
        timedQueue_.clear();
    }
    timedCount_ = 0;
    timedCapped_ = false;
}

void CLogic::enqueueForGroup(int group, const std::string& name) {
    if (world_ == nullptr || group < 0 || group >= world_->alienGroupCount()) {
        LOG_WARNING("lua", "script call %s for alien group %d: no such group, nothing queued",
                    name.c_str(), group);
        return;
    }
    // A group that is already over gets nothing: the call would never run.
    if (world_->isAlienGroupOver(group)) {
        return;
    }
    auto call = std::make_unique<GroupCall>();
    call->group = group;
    call->name = name;
    groupQueue_.push_back(std::move(call));
    ++groupPending_;
}

void CLogic::runGroupFunctions() {
    if (runningGroups_) {
        return;
    }
    runningGroups_ = true;
    // The length is read again after every call: calls queued meanwhile
    // are looked at in this pass. Entries are only marked here.
    for (size_t i = 0; i < groupQueue_.size() && groupPending_ > 0; ++i) {
        GroupCall& call = *groupQueue_[i];
        if (call.done) {
            continue;
        }
        const int groups = world_ != nullptr ? world_->alienGroupCount() : 0;
        if (call.group >= groups) {
            // The group vector was emptied or shortened since: its record
            // is gone, so the call is dropped rather than read past the end.
            LOG_WARNING("lua", "script call %s: alien group %d no longer exists, dropped",
                        call.name.c_str(), call.group);
            call.done = true;
            --groupPending_;
            continue;
        }
        if (!world_->isAlienGroupOver(call.group)) {
            continue;
        }
        call.done = true;
        --groupPending_;
        const std::string name = call.name;
        callFunction(name);
    }
    runningGroups_ = false;
    if (groupPending_ <= 0) {
        groupPending_ = 0;
        groupQueue_.clear();
    }
}

void CLogic::clearGroupQueue() {
    if (runningGroups_) {
        for (auto& c : groupQueue_) {
            c->done = true;
        }
    } else {
        groupQueue_.clear();
    }
    groupPending_ = 0;
}

void CLogic::enqueueAfterAll(const std::string& name) {
    afterAllList_.push_back({name, false});
    ++afterAllCount_;
}

void CLogic::runAfterAll() {
    if (runningAfterAll_ || (world_ != nullptr && !world_->noAliensAlive())) {
        return;
    }
    runningAfterAll_ = true;
    // By index: names added meanwhile run in this pass, up to the cap.
    int calls = 0;
    bool capped = false;
    for (size_t i = 0; i < afterAllList_.size(); ++i) {
        if (afterAllList_[i].removed) {
            continue;
        }
        if (calls == kMaxCallsPerPass) {
            capped = true;
            if (!afterAllCapped_) {
                LOG_WARNING("lua",
                            "after-all script list: %d calls in one pass (next: %s); the rest "
                            "waits for the next pass",
                            kMaxCallsPerPass, afterAllList_[i].name.c_str());
            }
            break;
        }
        afterAllList_[i].removed = true;
        const std::string name = afterAllList_[i].name;
        ++calls;
        callFunction(name);
    }
    runningAfterAll_ = false;
    afterAllCapped_ = capped;
    afterAllList_.erase(std::remove_if(afterAllList_.begin(), afterAllList_.end(),
                                       [](const AfterAllCall& c) { return c.removed; }),
                        afterAllList_.end());
    afterAllCount_ = static_cast<int>(afterAllList_.size());
}

void CLogic::clearAfterAll() {
    if (runningAfterAll_) {
        for (auto& c : afterAllList_) {
            c.removed = true;
        }
    } else {
        afterAllList_.clear();
    }
    afterAllCount_ = 0;
    afterAllCapped_ = false;
}

void CLogic::update(float dt) {
    if (!triggerBoxes_.empty()) {
        checkTriggers();
    }
    if (world_ != nullptr && world_->isPlayerInRevolverMode()) {
        return;
    }
    if (timedCount_ > 0 && (world_ == nullptr || !world_->isPausedOrTutorial())) {
        queueClock_ += dt;
        runDueFunctions();
    }
    if (!groupQueue_.empty()) {
        runGroupFunctions();
    }
    if (!afterAllList_.empty()) {
        runAfterAll();
    }
}

namespace {

void ejecutar_funcion(CLogic& logic, const ScriptArgs& args) {
    logic.callFunction(args[0].text);
}
void encolarFuncion(CLogic& logic, const ScriptArgs& args) {
    logic.enqueueFunction(args[0].number, args[1].text);
}
void encolarFuncionGrupo(CLogic& logic, const ScriptArgs& args) {
    logic.enqueueForGroup(args[0].integer, args[1].text);
}
void encolarFuncionTrasTodos(CLogic& logic, const ScriptArgs& args) {
    logic.enqueueAfterAll(args[0].text);
}
void limpiarCola(CLogic& logic, const ScriptArgs&) {
    logic.clearQueue();
}
void limpiarColaGrupo(CLogic& logic, const ScriptArgs&) {
    logic.clearGroupQueue();
}
void limpiarColaTodos(CLogic& logic, const ScriptArgs&) {
    logic.clearAfterAll();
}

}  // namespace

void registerQueueFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    out.push_back({"ejecutar_funcion", 1, 1, {K::String}, false, &ejecutar_funcion});
    out.push_back({"encolarFuncion", 2, 2, {K::Number, K::String}, false, &encolarFuncion});
    out.push_back(
        {"encolarFuncionGrupo", 2, 2, {K::Integer, K::String}, false, &encolarFuncionGrupo});
    out.push_back({"encolarFuncionTrasTodos", 1, 1, {K::String}, false, &encolarFuncionTrasTodos});
    // The clearing functions take any count and read nothing.
    out.push_back({"limpiarCola", 0, kNoMaxArgs, {}, false, &limpiarCola});
    out.push_back({"limpiarColaGrupo", 0, kNoMaxArgs, {}, false, &limpiarColaGrupo});
    out.push_back({"limpiarColaTodos", 0, kNoMaxArgs, {}, false, &limpiarColaTodos});
}
