#include "foundation/util/reverse_sibling.h"

#include "platform/core/transform.h"

namespace tervane {

void ReverseSibling::ReverseChild() {
  engine::Transform* t = transform();
  int count = t->childCount();
  // The front child goes to the last free place at the back, once per child.
  for (int i = 0; i < count; ++i) t->GetChild(0)->SetSiblingIndex(count - 1 - i);
}

}  // namespace tervane
