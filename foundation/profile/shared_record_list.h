#pragma once
// Field lists for records held by reference (std::shared_ptr), which other objects share.
#include <memory>
#include <vector>

#include "platform/core/fields.h"

namespace tervane {

template <class T>
void VisitSharedList(engine::FieldVisitor& v, const char* name,
                     std::vector<std::shared_ptr<T>>& list) {
  size_t size = v.BeginArray(name, list.size());
  if (size != list.size()) list.resize(size);
  for (auto& record : list) {
    if (!record) {
      // A writer has nothing to say about a hole; a reader fills it.
      if (!v.Reads()) continue;
      record = std::make_shared<T>();
    }
    engine::VisitField(v, nullptr, *record);
  }
  v.EndArray();
}

}  // namespace tervane
