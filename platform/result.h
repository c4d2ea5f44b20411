// Result<T>: the one result type of the libraries' calls that can fail
// without ending the run. It holds either a value or a French or English error
// text (whichever the caller shows), in the manner of C++23's std::expected.
//   Result<int> parse(...) { if (bad) return failure("line 3: ..."); return 42; }
//   if (auto r = parse(...)) use(*r); else report(r.error());
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace fw {

// The failed side of a Result: converts to a Result of any type.
struct Failure {
  std::string text;  // what went wrong, ready to show
};
inline Failure failure(std::string text) { return Failure{std::move(text)}; }

template <typename T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Failure failed) : error_(std::move(failed.text)) {}  // NOLINT

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // The value, or `otherwise` when the call failed.
  T valueOr(T otherwise) const { return ok() ? *value_ : std::move(otherwise); }
  const std::string& error() const { return error_; }  // empty when ok()

 private:
  std::optional<T> value_;
  std::string error_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;  // success
  Result(Failure failed) : ok_(false), error_(std::move(failed.text)) {}  // NOLINT

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }  // empty when ok()

 private:
  bool ok_ = true;
  std::string error_;
};

}  // namespace fw
