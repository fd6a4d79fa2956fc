/*
 * Keeps values in a vector of slots addressed by a handle's index and checked by its generation.
 * add fills the most recently freed slot before growing the vector, get returns the value only for
 * a live slot of the matching generation, and remove resets the value, moves the slot to its next
 * generation and queues it for reuse.
 */
#pragma once

#include "platform/IRenderDevice.h"

#include <cstdint>
#include <utility>
#include <vector>

// Slots of resources named by generational handles. A freed slot is reused
// with the next generation, so stale handles resolve to nullptr.
template <typename Tag, typename T>
class THandlePool {
public:
    using Handle = RenderHandle<Tag>;

    Handle add(T value) {
        std::uint32_t index;
        if (!freeSlots_.empty()) {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        Slot& slot = slots_[index];
        slot.live = true;
        slot.value = std::move(value);
        // The first add returns {0, 1}; after remove that slot is at generation 2, so the next add
        // returns {0, 2} and {0, 1} no longer resolves.
        return Handle{index, slot.generation};
    }

    T* get(Handle handle) {
        if (handle.index >= slots_.size()) {
            return nullptr;
        }
        Slot& slot = slots_[handle.index];
        return slot.live && slot.generation == handle.generation ? &slot.value : nullptr;
    }
    const T* get(Handle handle) const { return const_cast<THandlePool*>(this)->get(handle); }

    bool remove(Handle handle) {
        if (get(handle) == nullptr) {
            return false;
        }
        Slot& slot = slots_[handle.index];
        slot.live = false;
        // The old value is dropped here, at removal, not when the slot is next reused.
        slot.value = T{};
        // Generation 0 is reserved for "no resource".
        slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
        freeSlots_.push_back(handle.index);
        return true;
    }

    template <typename F>
    void forEach(F&& f) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].live) {
                f(Handle{i, slots_[i].generation}, slots_[i].value);
            }
        }
    }

    void clear() {
        slots_.clear();
        freeSlots_.clear();
    }

    // remove queues a slot only after get found it live, so each freed slot sits once in
    // freeSlots_ and the difference counts the live ones.
    std::size_t liveCount() const { return slots_.size() - freeSlots_.size(); }

private:
    struct Slot {
        T value{};
        std::uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
};
