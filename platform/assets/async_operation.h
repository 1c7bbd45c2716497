#pragma once
// Asynchronous operations and their handles. An operation is shared by reference count: each
// Acquire adds one, each Release drops one, and the last release frees what it holds (a loaded
// template, the operations it waits on). One that no handle names any more is freed as well, since
// nobody could release it. A released handle reads as invalid and its result as none; its status
// and error text stay readable. Completed subscribers run on the main thread at the start of a
// frame, also when they subscribe after the operation finished.
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace engine {

enum class AsyncOperationStatus { None = 0, Succeeded = 1, Failed = 2 };

class AsyncOperationBase;
template <class T = void>
class AsyncOperationHandle;

namespace detail {
// What a handle's Result() gives: engine objects by pointer (none once destroyed), other values by
// reference, and the untyped handle the result as an engine object.
template <class T>
struct HandleResult {
  using Type = const T&;
  using Stored = T;
};
template <>
struct HandleResult<void> {
  using Type = Object*;
  using Stored = Ref<Object>;
};
template <class T>
requires std::is_base_of_v<Object, T>
struct HandleResult<T> {
  using Type = T*;
  using Stored = Ref<T>;
};
template <class T>
constexpr bool kObjectResult = std::is_void_v<T> || std::is_base_of_v<Object, T>;

std::string ExceptionText(const std::exception_ptr& exception);
}  // namespace detail

class AsyncOperationBase {
 public:
  AsyncOperationBase(const AsyncOperationBase&) = delete;
  AsyncOperationBase& operator=(const AsyncOperationBase&) = delete;
  virtual ~AsyncOperationBase() = default;

  AsyncOperationStatus status() const { return status_; }
  bool isDone() const { return done_; }
  bool isReleased() const { return released_; }
  int referenceCount() const { return released_ ? 0 : refCount_; }
  const std::exception_ptr& exception() const { return exception_; }
  const std::string& errorText() const { return errorText_; }
  float percentComplete() const { return done_ ? 1.0f : std::clamp(Progress(), 0.0f, 1.0f); }
  const std::string& debugName() const { return debugName_; }
  void SetDebugName(std::string name) { debugName_ = std::move(name); }
  virtual Object* ResultObject() const { return nullptr; }

 protected:
  AsyncOperationBase() = default;

  // Runs once, when the operation is started.
  virtual void Execute() {}
  // Runs at each frame start while the operation runs, once it asked for updates.
  virtual void Update() {}
  // The last reference went: let go of everything held.
  virtual void Destroy() {}
  virtual float Progress() const { return 0; }
  virtual void ClearResult() {}

  void RequestUpdates();
  // Marks the operation done; a failure without an exception gets one made from the text.
  void Finish(bool success, std::string errorText, std::exception_ptr exception);
  std::weak_ptr<AsyncOperationBase> WeakSelf() const { return self_; }

 private:
  friend class ResourceManager;
  template <class>
  friend class AsyncOperationHandle;
  template <class>
  friend class CompletedEvent;

  struct Subscriber {
    int token;
    std::function<void(const AsyncOperationHandle<>&)> handler;
  };
  int AddSubscriber(std::function<void(const AsyncOperationHandle<>&)> handler);
  void RemoveSubscriber(int token) {
    std::erase_if(subscribers_, [token](const Subscriber& s) { return s.token == token; });
  }

  std::weak_ptr<AsyncOperationBase> self_;
  std::string debugName_;
  AsyncOperationStatus status_ = AsyncOperationStatus::None;
  std::exception_ptr exception_;
  std::string errorText_;
  int refCount_ = 1;
  bool started_ = false;
  bool done_ = false;
  bool released_ = false;
  bool queued_ = false;
  bool wantsUpdates_ = false;
  std::vector<Subscriber> subscribers_;
  int nextToken_ = 1;
};

// An operation with a result of type T (T an engine object type: held weakly, reads none once
// destroyed).
template <class T>
class AsyncOperationOf : public AsyncOperationBase {
 public:
  using ResultType = T;
  using Stored = typename detail::HandleResult<T>::Stored;

  typename detail::HandleResult<T>::Type Result() const {
    if constexpr (detail::kObjectResult<T>)
      return result_.get();
    else
      return result_;
  }
  Object* ResultObject() const override {
    if constexpr (detail::kObjectResult<T>)
      return result_.get();
    else
      return nullptr;
  }

 protected:
  void Complete(Stored result, bool success, std::string errorText = {},
                std::exception_ptr exception = {}) {
    result_ = std::move(result);
    Finish(success, std::move(errorText), std::move(exception));
  }
  void ClearResult() override { result_ = Stored{}; }

  Stored result_{};
};

template <class T>
class CompletedEvent {
 public:
  using Handler = std::function<void(const AsyncOperationHandle<T>&)>;
  explicit CompletedEvent(std::shared_ptr<AsyncOperationBase> op) : op_(std::move(op)) {}

  // Returns a token for Remove; 0 when the operation was released.
  int Add(Handler handler);
  void Remove(int token) {
    if (op_) op_->RemoveSubscriber(token);
  }

 private:
  std::shared_ptr<AsyncOperationBase> op_;
};

template <class T>
class AsyncOperationHandle {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<AsyncOperationBase> op) : op_(std::move(op)) {}

  bool IsValid() const { return op_ && !op_->released_; }
  bool IsDone() const { return op_ && op_->done_; }
  AsyncOperationStatus Status() const { return op_ ? op_->status_ : AsyncOperationStatus::None; }
  float PercentComplete() const { return op_ ? op_->percentComplete() : 0.0f; }
  std::exception_ptr OperationException() const { return op_ ? op_->exception_ : nullptr; }
  // The failure's text; empty on success.
  std::string ErrorText() const { return op_ ? op_->errorText_ : std::string(); }
  std::string DebugName() const { return op_ ? op_->debugName_ : std::string(); }
  int ReferenceCount() const { return op_ ? op_->referenceCount() : 0; }
  std::string ToString() const {
    if (!op_) return "InvalidHandle";
    return (op_->debugName_.empty() ? std::string("Operation") : op_->debugName_) +
           (op_->released_ ? " (released)" : "");
  }

  typename detail::HandleResult<T>::Type Result() const {
    if constexpr (std::is_void_v<T>) {
      return IsValid() ? op_->ResultObject() : nullptr;
    } else if constexpr (std::is_base_of_v<Object, T>) {
      return IsValid() ? dynamic_cast<T*>(op_->ResultObject()) : nullptr;
    } else {
      static const T none{};
      auto* typed = IsValid() ? dynamic_cast<const AsyncOperationOf<T>*>(op_.get()) : nullptr;
      return typed ? typed->Result() : none;
    }
  }

  CompletedEvent<T> Completed() const { return CompletedEvent<T>(op_); }

  // Object results convert freely (a result of another type reads none); other results only to
  // their own type.
  template <class U>
  AsyncOperationHandle<U> Convert() const {
    if constexpr (!detail::kObjectResult<U>) {
      if (op_ && !dynamic_cast<const AsyncOperationOf<U>*>(op_.get())) {
        Log::Error("Cannot convert the operation '" + ToString() + "' to another result type");
        return {};
      }
    }
    return AsyncOperationHandle<U>(op_);
  }
  operator AsyncOperationHandle<>() const requires(!std::is_void_v<T>) {
    return AsyncOperationHandle<>(op_);
  }

  template <class U>
  bool operator==(const AsyncOperationHandle<U>& other) const {
    return op_ == other.operation();
  }
  const std::shared_ptr<AsyncOperationBase>& operation() const { return op_; }

 private:
  std::shared_ptr<AsyncOperationBase> op_;
};

template <class T>
int CompletedEvent<T>::Add(Handler handler) {
  if (!op_ || op_->released_ || !handler) return 0;
  if constexpr (std::is_void_v<T>) {
    return op_->AddSubscriber(std::move(handler));
  } else {
    return op_->AddSubscriber(
        [h = std::move(handler)](const AsyncOperationHandle<>& any) { h(any.Convert<T>()); });
  }
}

}  // namespace engine
