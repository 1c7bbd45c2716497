#pragma once
// The menus' picture of each playable character: head and shoulders in the character's own
// colours on a round badge, drawn in code.
#include <string>

namespace tervane::content {

// The asset name of a character's thumbnail sprite ("thumb_TPS_Spider").
std::string CharacterThumbName(const std::string& actorId);
// Registers one thumbnail sprite asset per character look.
void RegisterCharacterThumbnails();

}  // namespace tervane::content
