/*
 * Holds three lists on a component and hands them to the field visitor under their member names:
 * the shared records go through VisitSharedList, the two string lists straight to the visitor.
 */
#pragma once
// Lists that nothing reads.
#include <memory>
#include <string>
#include <vector>

#include "foundation/car_customize_property.h"
#include "foundation/shared_record_list.h"
#include "platform/core/component.h"

namespace tervane {

class TervaneData : public engine::Component {
  ENGINE_COMPONENT(TervaneData)
 public:
  std::vector<std::shared_ptr<CarCustomizeProperty>> carProperties;
  std::vector<std::string> carIds;
  std::vector<std::string> heroIds;

  void Fields(engine::FieldVisitor& v) override {
    VisitSharedList(v, "carProperties", carProperties);
    v("carIds", carIds)("heroIds", heroIds);
  }
};

}  // namespace tervane
