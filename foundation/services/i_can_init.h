#pragma once

namespace tervane::Orvale {

// A one-time set-up that PersistentSingleton runs on its instance.
class ICanInit {
 public:
  virtual ~ICanInit() = default;
  virtual void Init() = 0;
};

}  // namespace tervane::Orvale
