#pragma once

namespace tervane {

// The two currencies of the profile.
enum class ResourceType { Cash = 0, Diamond = 1 };

}  // namespace tervane
