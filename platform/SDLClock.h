#pragma once

#include "platform/IClock.h"

#include <cstdint>

// The high-resolution counter, in seconds since construction.
class CSDLClock : public IClock {
public:
    CSDLClock();
    double seconds() const override;

private:
    std::uint64_t frequency_ = 1;
    std::uint64_t start_ = 0;
};
