// A value or the reason it could not be had.
//
// Reasons are short words for the diagnostic log ("Piece", "Capacity", "File size"); the interface never
// shows them, it shows the message key that the failing operation documents.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace molvar {

template <typename T>
class [[nodiscard]] Result {
 public:
  static Result success(T value) {
    Result result;
    result.value_ = std::move(value);
    return result;
  }
  static Result failure(std::string_view reason) {
    Result result;
    result.reason_ = reason;
    return result;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T& operator*() const& { return *value_; }
  const T* operator->() const { return &*value_; }

  // Empty on success.
  const std::string& reason() const { return reason_; }

 private:
  Result() = default;
  std::optional<T> value_;
  std::string reason_;
};

// The result of an operation that gives nothing back but may fail.
using Status = Result<std::monostate>;
inline Status succeeded() { return Status::success({}); }

// Every reason that the storage operations give.
namespace reasons {
inline constexpr std::string_view kScene = "Scene";
inline constexpr std::string_view kPiece = "Piece";
inline constexpr std::string_view kFragment = "Fragment";
inline constexpr std::string_view kBond = "Bond";
inline constexpr std::string_view kCameraLight = "Camera / Light";
inline constexpr std::string_view kCapacity = "Capacity";
inline constexpr std::string_view kFileSize = "File size";
inline constexpr std::string_view kNotJson = "Not JSON";       // text that does not parse as JSON
inline constexpr std::string_view kFile = "File";              // a file that cannot be opened or read
inline constexpr std::string_view kStore = "Store";            // the store refused a write
inline constexpr std::string_view kNotAFile = "Not a file";    // a folder, pipe or device where a file goes
inline constexpr std::string_view kReadOnly = "Read-only";     // a read-only file or folder
inline constexpr std::string_view kSavesUnreadable = "Saves";  // the stored save list cannot be read
}  // namespace reasons

}  // namespace molvar
