#pragma once
// What the autoplay session looks like: the sky, the sun, the test ring's road and field, and a
// body for a car without a model.

namespace engine {
class GameObject;
}

namespace tervane::content {

// Sky, sun, ambient light and fog of a bright day, in the one look of the game.
void SetUpDaylight();
// Road, kerbs, grass and a few props over the banked ring's colliders.
void DressBankedTrack(engine::GameObject* track);
// A body, cabin and wheels for a car that has no model of its own yet.
void DressCarWhenBare(engine::GameObject* car);

}  // namespace tervane::content
