#pragma once
// The GPU side of a render asset. A backend makes it lazily, the first time it draws the asset,
// and keeps the version it uploaded; the asset owns it, so the GPU object is released with the
// asset. A backend that goes away first leaves its resources inert (they never touch a dead
// context).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/object.h"

namespace engine {

class GpuResource {
 public:
  virtual ~GpuResource() = default;
};

struct GpuSlot {
  std::unique_ptr<GpuResource> resource;
  uint64_t uploadedVersion = 0;
  // Which backend made the resource: another backend makes its own.
  uint64_t owner = 0;
  void Reset() {
    resource.reset();
    uploadedVersion = 0;
    owner = 0;
  }
};

// Base of meshes, textures and materials: a name, an identity, a version bumped on every change
// the GPU must see, and the GPU slot. Copies are new assets with no GPU side yet.
class RenderAsset : public Object {
 public:
  RenderAsset() = default;
  RenderAsset(const RenderAsset& o) : Object(o), name(o.name) {}
  RenderAsset& operator=(const RenderAsset& o) {
    name = o.name;
    Touch();
    return *this;
  }

  std::string name;
  std::string GetName() const override { return name; }

  uint64_t version() const { return version_; }
  // Marks the asset changed for the GPU (writes call it themselves).
  void Touch() { ++version_; }
  GpuSlot& gpu() const { return gpu_; }

 private:
  uint64_t version_ = 1;
  mutable GpuSlot gpu_;
};

}  // namespace engine
