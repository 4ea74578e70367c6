// The operations of `molvar-cli play --do "F OPERATION ARGUMENTS…"`. Each operation is one row: its name,
// the words it takes and a reader that checks them before anything runs and returns what to do at frame
// F. Rows register themselves from any play_operations_*.cpp file, so a new group of operations (pointer
// input, placement, editing) is a new file and touches no other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "command.h"
#include "controller/controller_host.h"
#include "controller/sandbox_controller.h"

namespace molvar::cli {

// What a running operation acts on.
struct PlayContext {
  SandboxController& controller;
  // The controller's input handlers, as the window would call them (pointer presses, moves, releases).
  const InputHandlers& input;
  // The Preferences as the run has changed them; `prefs` hands them to the controller's `settings`.
  Preferences& prefs;
  // The viewport's size in window pixels.
  double width = 0;
  double height = 0;
  long long frame = 0;  // the display frame about to be run, from 1
};

using PlayRun = std::function<void(PlayContext&)>;

struct PlayOperation {
  std::string name;
  std::string usage;  // the argument words, as --help and errors show them ("" for none)
  std::size_t minWords = 0;
  std::size_t maxWords = 0;
  // Reads the argument words (counted already); throws UsageError for a bad one.
  std::function<PlayRun(Arguments words)> read;
};

struct PlayOperationRegistration {
  explicit PlayOperationRegistration(PlayOperation operation);
};

const std::vector<PlayOperation>& playOperations();

// Reads a whole "OPERATION ARGUMENTS…" text (without its frame); throws UsageError naming the text.
PlayRun readPlayOperation(const std::vector<std::string>& words, const std::string& text);

// Argument readers shared by the operation tables.
bool parseFlagWord(const std::string& word, std::string_view what);  // true or false
std::string joinWords(Arguments words);                              // with single spaces

}  // namespace molvar::cli
