/*
 * Keeps an entity's items and moves them into and out of the renderer's list. Registering stamps a
 * fresh id on the items and copies them in. Unregistering erases at most itemCount copies under
 * that id. refresh does both, so changes to the items or their parameters reach the copies.
 */
#include "render/RenderProxy.h"

#include "render/Renderer.h"

std::uint32_t TRenderProxy::registerItems(CRenderer& renderer) {
    renderId = renderer.addRenderItems(*this);
    return renderId;
}

void TRenderProxy::unregister(CRenderer& renderer) {
    if (renderId == 0) {
        return;
    }
    renderer.removeRenderItems(renderId, itemCount);
    renderId = 0;
}

void TRenderProxy::refresh(CRenderer& renderer) {
    unregister(renderer);
    registerItems(renderer);
}

void TRenderProxy::getItems(CRenderer& renderer, std::vector<TRenderItem*>& out) const {
    renderer.getRenderItems(renderId, out);
}

void TRenderProxy::addShaderParam(IShaderParam* param) {
    for (TRenderItem& item : items) {
        item.params.push_back(param);
        item.paramCount = static_cast<int>(item.params.size());
    }
}

void TRenderProxy::clearItemParams() {
    for (TRenderItem& item : items) {
        item.params.clear();
        item.paramCount = 0;
    }
}

void TRenderProxy::clearShaderParams(CRenderer& renderer) {
    // Clearing touches only the proxy's own items; the renderer's copies change through the
    // refresh that follows.
    clearItemParams();
    refresh(renderer);
}

void TRenderProxy::setItems(std::vector<TRenderItem> newItems) {
    items = std::move(newItems);
    itemCount = static_cast<std::uint32_t>(items.size());
}
