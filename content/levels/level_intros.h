#pragma once
// Each level's intro fly-through: its authored shots along the course and the zoom point that
// the mode places over the start. Kept apart from the level builder so the intro is the one
// thing this adds to a level template.
namespace engine {
class GameObject;
}

namespace tervane::content {

struct LevelDesign;

// Adds the intro under the level's start platform (inactive until a mode plays it) and links it
// from the start platform and the level root.
void AddLevelIntro(engine::GameObject* levelRoot, const LevelDesign& design);

}  // namespace tervane::content
