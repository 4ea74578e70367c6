/*
 * Translates modes and tools to text keys and back. Both directions search the same table, so a
 * key written by `keyOf` parses back to the same value.
 */
#include "controller/controller_records.h"

#include <array>
#include <utility>

namespace molvar {
namespace {

constexpr std::array<std::pair<Mode, std::string_view>, 5> kModeKeys{{
    {Mode::sandbox, "sandbox"},
    {Mode::build, "build"},
    {Mode::cinema, "cinema"},
    {Mode::lab, "lab"},
    {Mode::free, "free"},
}};

// A new enum value needs a row here and a larger array size; without a row it cannot be parsed.
constexpr std::array<std::pair<Tool, std::string_view>, 8> kToolKeys{{
    {Tool::select, "select"},
    {Tool::grab, "grab"},
    {Tool::push, "push"},
    {Tool::drop, "drop"},
    {Tool::impact, "impact"},
    {Tool::wind, "wind"},
    {Tool::erase, "delete"},
    {Tool::build, "build"},
}};

template <typename Value, std::size_t N>
std::string_view keyIn(const std::array<std::pair<Value, std::string_view>, N>& table, Value value) {
  for (const auto& [candidate, key] : table) {
    if (candidate == value) return key;
  }
  // A value with no row gets the first row's key, "sandbox" or "select".
  return table.front().second;
}

template <typename Value, std::size_t N>
std::optional<Value> parseIn(const std::array<std::pair<Value, std::string_view>, N>& table,
                             std::string_view key) {
  // The match is exact and case-sensitive: "delete" finds `Tool::erase`, while "erase" and
  // "Delete" find nothing.
  for (const auto& [value, candidate] : table) {
    if (candidate == key) return value;
  }
  return std::nullopt;
}

}  // namespace

std::string_view keyOf(Mode mode) { return keyIn(kModeKeys, mode); }
std::string_view keyOf(Tool tool) { return keyIn(kToolKeys, tool); }
std::optional<Mode> parseMode(std::string_view key) { return parseIn(kModeKeys, key); }
std::optional<Tool> parseTool(std::string_view key) { return parseIn(kToolKeys, key); }

}  // namespace molvar
