/*
 * Gives each object a fresh life token and id, and clears the token on destruction because handles
 * may outlive the object.
 */
#include "platform/core/object.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object()
    : life_(std::make_shared<LifeToken>(LifeToken{this})), instanceId_(nextInstanceId++) {}

Object::Object(const Object&) : Object() {}

Object::~Object() { life_->object = nullptr; }

}  // namespace engine
