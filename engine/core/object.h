#pragma once
// Weak handles to engine objects: a handle reads as empty once its object is destroyed,
// so a reference held across frames never dangles.
#include <memory>

namespace engine {

// Base of everything a Handle can point at (nodes and components).
class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *alive_ = false; }

  const std::shared_ptr<bool>& AliveToken() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : object_(object) {
    if (object) token_ = object->AliveToken();
  }

  T* Get() const {
    auto token = token_.lock();
    return token && *token ? object_ : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T* object_ = nullptr;
  std::weak_ptr<bool> token_;
};

}  // namespace engine
