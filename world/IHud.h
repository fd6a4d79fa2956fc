#pragma once

// The head-up display as the entity manager runs it: loaded with its other
// members, stepped with them by the player's step, drawn when asked. The
// front end's HUD implements it; the game hands it over.
class IHud {
public:
    virtual ~IHud() = default;
    // Loads (again, at every level load) what the HUD shows.
    virtual void init() = 0;
    virtual void update(float dt) = 0;
    virtual void render() = 0;
};
