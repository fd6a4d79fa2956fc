#pragma once

// The queued-call records of CLogic, shared by the host's own files only.

#include "scripting/Logic.h"

#include <string>

struct CLogic::TimedCall {
    float time = 0.0f;
    std::string name;
    // Consumed or cleared while the queue ran; erased after the pass.
    bool removed = false;
};

struct CLogic::GroupCall {
    // Run, cleared or dropped; the entry stays until no call is pending.
    bool done = false;
    int group = 0;
    std::string name;
};

struct CLogic::AfterAllCall {
    std::string name;
    bool removed = false;
};
