#pragma once
// The tween manager (internal to the tween module): a pool of tween records in fixed blocks, so
// records never move while callbacks run, split into the hot line the frame step reads for every
// tween, the Ext line beside it (wide values, transform channels, ease parameters, sequence play
// head) and the cold part (callbacks, accessors, ids, sequence timelines). The Ext and cold parts
// are reset only when a record that reached them is reused.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/math/animation_curve.h"
#include "platform/math/random.h"
#include "platform/tween/tween.h"

namespace engine {

namespace tween_detail {

enum class Kind : uint8_t {
  Callback,  // no value: intervals and delayed calls
  Sequence,
  FloatPointer,
  Float,
  Vector,  // `components` floats through a getter and setter
  Quaternion,
  Transform,
  Punch,
  Shake,
};

// Which part of a transform a Transform, Punch or Shake tween drives.
enum class Channel : uint8_t {
  Position,
  LocalPosition,
  Euler,
  LocalEuler,
  Rotation,
  LocalRotation,
  LocalScale,
};

enum Flag : uint32_t {
  kAlive = 1u << 0,
  kPlaying = 1u << 1,
  kStarted = 1u << 2,
  kComplete = 1u << 3,
  kDelayDone = 1u << 4,
  kAutoKill = 1u << 5,
  kIgnoreTimeScale = 1u << 6,
  kRelative = 1u << 7,
  kFromApplied = 1u << 8,   // start value set by From(); not read again at start
  kNested = 1u << 9,        // owned by a sequence
  kTargetLost = 1u << 10,   // nested tween whose target died: writes nothing
  kCallbacks = 1u << 11,    // any callback set
  kNeedsEnter = 1u << 12,   // sequence: time-0 elements not yet run in this loop
  kColdTouched = 1u << 13,  // the cold part was reached: it is reset when the record goes
  kExtTouched = 1u << 14,   // likewise for the Ext part
  kTargetSet = 1u << 15,    // the target is Ext::target rather than the pointer
  kEaseParams = 1u << 16,   // the ease takes Ext::overshoot and Ext::period
};

// One cache line: what the step reads for every tween.
struct alignas(64) Hot {
  uint32_t flags = 0;
  Kind kind = Kind::Callback;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  uint8_t components = 1;  // 1: the value is start and end here; wider ones are in Ext
  float duration = 0;
  float delay = 0;
  float elapsedDelay = 0;
  float position = 0;  // within the current loop
  int32_t loops = 1;   // -1: endless
  int32_t completedLoops = 0;
  float start = 0;
  float end = 0;
  void* pointer = nullptr;          // float* or Transform*; also the target unless one is set
  const LifeToken* life = nullptr;  // linked object; kept alive by Cold::lifeHold
  uint32_t generation = 1;
  uint32_t serial = 0;  // bumped by every move; a callback that moved the tween shows here
};
static_assert(sizeof(Hot) == 64);

// What only some tweens use: wide values, transform channels, ease parameters, sequence state.
struct Ext {
  float start[4] = {0, 0, 0, 0};
  float end[4] = {0, 0, 0, 0};
  const void* target = nullptr;  // with kTargetSet: what kill-by-target matches
  float overshoot = kEaseDefault;
  float period = 0;
  float timeline = 0;  // sequence: play head on the timeline (differs from position in yoyo)
  uint32_t parent = ~0u;
  Channel channel = Channel::Position;
  uint8_t axisMask = 7;  // transform: which of x, y, z are written
  RotateMode rotateMode = RotateMode::Fast;
};

struct Element {
  uint32_t slot = ~0u;  // ~0u: a callback
  float start = 0;
  float end = 0;
  std::function<void()> callback;
};

enum class IdKind : uint8_t { None, Int, String, Pointer };

// Callbacks live on the heap so that one replaced while it runs stays alive until it returns.
using CallbackPtr = std::unique_ptr<std::function<void()>>;

struct Cold {
  CallbackPtr onStart, onUpdate, onStepComplete, onComplete, onKill;
  std::function<float()> getFloat;
  std::function<void(float)> setFloat;
  std::function<void(float*)> getVector;
  std::function<void(const float*)> setVector;
  std::shared_ptr<AnimationCurve> curve;
  std::function<float(float)> easeFunction;
  IdKind idKind = IdKind::None;
  int intId = 0;
  std::string stringId;
  const void* pointerId = nullptr;
  std::shared_ptr<LifeToken> lifeHold;
  // Sequence.
  std::vector<Element> elements;
  float lastInsert = 0;
  // Punch and shake.
  std::vector<Vector3> shakePoints;
  int vibrato = 10;
  float elasticity = 1;
  float randomness = 90;
  bool fadeOut = true;

  // Back to a new record's state, touching only what was set (most tweens set almost nothing).
  // Every field above is reset here.
  void Reset();
};

// A record: its hot line first, so that a Hot reference reaches its Ext without a lookup.
struct Record {
  Hot hot;
  Ext ext;
};
inline Ext& ExtOf(Hot& h) { return reinterpret_cast<Record&>(h).ext; }
inline const Ext& ExtOf(const Hot& h) { return reinterpret_cast<const Record&>(h).ext; }

}  // namespace tween_detail

class TweenSystem final : public System {
 public:
  // The manager; registers it with the engine if it is not yet.
  static TweenSystem& Get() {
    TweenSystem& s = Instance();
    if (!s.registered_) s.Register();
    return s;
  }
  // The manager without registering (for handle queries).
  static TweenSystem& Instance() {
    static TweenSystem system;
    return system;
  }

  void OnTweens(float dt, float unscaledDt) override;
  void OnShutdown() override;

  // New top-level record, playing, with the current defaults.
  uint32_t Allocate(tween_detail::Kind kind, float duration) {
    if (free_.empty()) Refill();
    const uint32_t slot = free_.back();
    free_.pop_back();
    tween_detail::Hot& h = HotAt(slot);
    // Reached after it was released: cleared now, so nothing carries over.
    if (h.flags & (tween_detail::kColdTouched | tween_detail::kExtTouched)) ResetParts(slot);
    return Fill(slot, h, kind, duration);
  }
  // The manager when it is registered and has a free record that holds nothing and room on its
  // list, else null. Then AllocateQuick makes a record without a single call: the common case
  // while many short tweens come and go.
  static TweenSystem* Quick() {
    TweenSystem* s = quick_;
    if (!s || !s->registered_ || s->free_.empty() || s->active_.size() == s->active_.capacity() ||
        (s->HotAt(s->free_.back()).flags &
         (tween_detail::kColdTouched | tween_detail::kExtTouched)))
      return nullptr;
    return s;
  }
  uint32_t AllocateQuick(tween_detail::Kind kind, float duration) {
    // As Quick() found: lets the compiler drop the growth paths.
    if (free_.empty() || active_.size() == active_.capacity()) __builtin_unreachable();
    const uint32_t slot = free_.back();
    free_.pop_back();
    return Fill(slot, HotAt(slot), kind, duration);
  }
  template <class H = Tween>
  H MakeHandle(uint32_t slot) const {
    return H(slot, HotAt(slot).generation);
  }

  // The record a handle names, or null once it is gone.
  tween_detail::Hot* Find(const TweenHandle& h);
  tween_detail::Hot& HotAt(uint32_t slot) const {
    return blocks_[slot >> kBlockShift]->records[slot & kBlockMask].hot;
  }
  // Reaching the cold part marks it for a reset when the record goes; most records never do.
  tween_detail::Cold& ColdAt(uint32_t slot) const {
    HotAt(slot).flags |= tween_detail::kColdTouched;
    return blocks_[slot >> kBlockShift]->cold[slot & kBlockMask];
  }
  // Reading what was set needs no mark: setting it marked the record already.
  const tween_detail::Cold& ColdOf(uint32_t slot) const {
    return blocks_[slot >> kBlockShift]->cold[slot & kBlockMask];
  }
  // The same for the Ext part; reading it needs no mark, as only a marked one differs from new.
  tween_detail::Ext& ExtAt(uint32_t slot) const {
    tween_detail::Hot& h = HotAt(slot);
    h.flags |= tween_detail::kExtTouched;
    return tween_detail::ExtOf(h);
  }
  const tween_detail::Ext& ExtOf(uint32_t slot) const { return tween_detail::ExtOf(HotAt(slot)); }
  // A value's components: in the hot record for one, in Ext for more.
  float* StartOf(uint32_t slot, tween_detail::Hot& h) {
    return h.components == 1 ? &h.start : ExtAt(slot).start;
  }
  float* EndOf(uint32_t slot, tween_detail::Hot& h) {
    return h.components == 1 ? &h.end : ExtAt(slot).end;
  }
  // What kill-by-target matches.
  const void* TargetOf(uint32_t slot) const {
    const tween_detail::Hot& h = HotAt(slot);
    return (h.flags & tween_detail::kTargetSet) ? ExtOf(slot).target : h.pointer;
  }

  // Controls (top-level tweens only; nested ones follow their sequence).
  void Kill(uint32_t slot, bool complete);
  void Complete(uint32_t slot);
  void Restart(uint32_t slot, bool includeDelay, bool play);
  // Called when the tween's callbacks or accessors change while the manager may be running one.
  void Retire(tween_detail::CallbackPtr& f);
  // Applies From(): the current value becomes the end, the given one the start, at once.
  void ApplyFrom(uint32_t slot, bool relative);
  bool AddToSequence(uint32_t sequence, uint32_t child, float at, bool prepend);
  void AddCallbackToSequence(uint32_t sequence, std::function<void()> callback, float at,
                             bool first);
  void ShiftSequence(uint32_t sequence, float by);
  // Drops every tween silently and resets the defaults (engine shutdown).
  void Clear();

  template <class Match, class Action>
  int ForEachTopLevel(Match match, Action action);

  int activeCount() const { return activeCount_; }
  bool defaultIgnoreTimeScale = false;
  Ease defaultEase = Ease::OutQuad;

  // RAII: callbacks may run; dead records are released when the outermost one ends.
  struct Busy {
    explicit Busy(TweenSystem& s) : s_(s) { ++s_.busy_; }
    ~Busy() {
      if (--s_.busy_ == 0) s_.Flush();
    }
    TweenSystem& s_;
  };

 private:
  static constexpr uint32_t kBlockShift = 9;
  static constexpr uint32_t kBlockSize = 1u << kBlockShift;
  static constexpr uint32_t kBlockMask = kBlockSize - 1;
  struct Block {
    tween_detail::Record records[kBlockSize];
    tween_detail::Cold cold[kBlockSize];
  };

  // Copied from one fresh record: cheaper than building a temporary each time.
  static inline const tween_detail::Hot kFresh{};

  uint32_t Fill(uint32_t slot, tween_detail::Hot& h, tween_detail::Kind kind, float duration) {
    const uint32_t generation = h.generation;
    h = kFresh;
    h.generation = generation;
    h.kind = kind;
    h.duration = duration > 0 ? duration : 0;  // also NaN
    h.ease = defaultEase;
    h.flags = tween_detail::kAlive | tween_detail::kPlaying | tween_detail::kAutoKill |
              (defaultIgnoreTimeScale ? uint32_t{tween_detail::kIgnoreTimeScale} : 0u);
    active_.push_back(slot);
    ++activeCount_;
    return slot;
  }
  void Register();
  // More free records: the released ones off the list, else a new block.
  void Refill();
  void ResetParts(uint32_t slot);
  bool Listed(uint32_t slot) const;
  bool StepListed(uint32_t slot, float dt, float unscaledDt);
  bool StepFloat(uint32_t slot, float dt);
  bool EndFloatInFirstStep(uint32_t slot, tween_detail::Hot& h, float dt);
  // False once the tween is off the list.
  bool Advance(uint32_t slot, float dt);
  bool Startup(uint32_t slot, bool fire);
  bool Render(uint32_t slot, int completed, float position, bool complete, bool fire);
  void RewindChild(uint32_t child);
  bool TargetLost(uint32_t slot);
  bool MoveSequence(uint32_t slot, int completed, float position, bool complete, bool fire);
  bool ApplyRange(uint32_t slot, uint32_t serial, float from, float to, bool inclusive, bool fire);
  void GotoChild(uint32_t child, float time, bool fire);
  void RewindChildren(uint32_t slot);
  void ChildrenToEnd(uint32_t slot);
  bool Finish(uint32_t slot, uint32_t serial, int stepCompletes, bool completedNow, bool fire);
  bool WriteValue(uint32_t slot, tween_detail::Hot& h, int loop, float t);
  bool ReadValue(uint32_t slot, tween_detail::Hot& h, float* out);
  void WriteRaw(uint32_t slot, tween_detail::Hot& h, const float* v);
  float Eased(uint32_t slot, const tween_detail::Hot& h, float t) const;
  void PrepareEnd(uint32_t slot, tween_detail::Hot& h);
  void BuildShake(uint32_t slot, tween_detail::Hot& h);
  bool Call(uint32_t slot, uint32_t serial, const tween_detail::CallbackPtr& f);
  void KillSlot(uint32_t slot, bool fireOnKill);
  void Flush();
  void Compact();

  std::vector<std::unique_ptr<Block>> blocks_;
  std::vector<uint32_t> active_;  // top-level slots in creation order (dead ones until compacted)
  std::vector<uint32_t> free_;
  std::vector<uint32_t> dead_;  // killed, cold part not yet released
  std::vector<uint32_t> deadScratch_;
  std::vector<uint32_t> unlinked_;  // released, still listed in active_ until compacted
  std::vector<uint32_t> kept_;      // the step's survivors after its first dropped slot
  uint64_t unlisted_ = 0;           // top-level tweens killed or nested, ever
  std::vector<tween_detail::CallbackPtr> retired_;
  int busy_ = 0;
  int activeCount_ = 0;
  bool registered_ = false;
  static inline TweenSystem* quick_ = nullptr;  // the manager, once registered
  Rng rng_{20240611};
};

template <class Match, class Action>
int TweenSystem::ForEachTopLevel(Match match, Action action) {
  Busy busy(*this);
  int count = 0;
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t slot = active_[i];
    tween_detail::Hot& h = HotAt(slot);
    if ((h.flags & (tween_detail::kAlive | tween_detail::kNested)) != tween_detail::kAlive)
      continue;
    if (!match(slot, h, ColdAt(slot))) continue;
    action(slot);
    ++count;
  }
  return count;
}

}  // namespace engine
