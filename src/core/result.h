/*
 * Status is an optional message whose absence means success; Result adds an optional value, and
 * its own success depends on that value alone. Callers test ok() or the bool conversion before
 * they read a value, and can pass a failure on through status() or message().
 */
#pragma once
// Results that cross module boundaries: a failure carries a readable message, never an exception.

#include <optional>
#include <string>
#include <utility>

namespace vela {

class [[nodiscard]] Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !message_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Returns a reference, so success needs a string that outlives the call: the static empty one.
  const std::string& message() const {
    static const std::string empty;
    return message_ ? *message_ : empty;
  }

 private:
  Status() = default;
  explicit Status(std::string message) : message_(std::move(message)) {}
  std::optional<std::string> message_;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}       // NOLINT: implicit by design
  // Meant for failures: built from an Ok status, the result still has no value, so ok() is false
  // and the message is empty.
  Result(Status error) : error_(std::move(error)) {}  // NOLINT: implicit by design
  static Result Error(std::string message) { return Result(Status::Error(std::move(message))); }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The accessors dereference without a check; reading the value of a failed result is undefined
  // behaviour.
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }
  const std::string& message() const { return error_.message(); }
  Status status() const { return ok() ? Status::Ok() : error_; }

 private:
  std::optional<T> value_;
  Status error_ = Status::Ok();
};

}  // namespace vela
