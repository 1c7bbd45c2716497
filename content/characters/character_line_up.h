#pragma once
// The five characters side by side on a patch of the test ground, each idling a few seconds and
// then dancing its own dance, over and over: what the waiting characters on a start platform do.
#include "platform/core/component.h"
#include "platform/math/types.h"

namespace tervane::content {

// Idles, dances, idles again.
class CharacterShowcaseDancer : public engine::Component {
  ENGINE_COMPONENT(CharacterShowcaseDancer)
 public:
  int dance = 0;  // index into the dance states
  float idleSeconds = 3;
  float danceSeconds = 6;
  void Start() override;
  void Update() override;

 private:
  float clock_ = 0;
  bool dancing_ = false;
};

// Places the line-up centred on `centre`, facing +Z, on a ground patch of its own.
void PlaceCharacterLineUp(const engine::Vector3& centre);

}  // namespace tervane::content
