#pragma once

#include "render/RenderItem.h"

#include <cstdint>
#include <vector>

class CRenderer;

// The render items of one entity and the id under which the renderer holds
// copies of them. Registering copies the items into the renderer's list
// under a fresh id; unregistering removes that id's copies. Changes to the
// proxy's items reach the renderer only through refresh.
struct TRenderProxy {
    std::vector<TRenderItem> items;
    std::uint32_t renderId = 0;
    std::uint32_t itemCount = 0;

    // ("register" is a keyword.) Returns the new id, also for no items.
    std::uint32_t registerItems(CRenderer& renderer);
    // The id is 0 afterwards ("not registered"); unregistering then again
    // does nothing, so it never takes another entity's items.
    void unregister(CRenderer& renderer);
    void refresh(CRenderer& renderer);
    // The renderer's copies, which the caller may change in place.
    void getItems(CRenderer& renderer, std::vector<TRenderItem*>& out) const;

    // Appends the parameter to every item; callers refresh afterwards.
    void addShaderParam(IShaderParam* param);
    void clearItemParams();
    void clearShaderParams(CRenderer& renderer);

    // Replaces the items; the count follows.
    void setItems(std::vector<TRenderItem> newItems);
};
