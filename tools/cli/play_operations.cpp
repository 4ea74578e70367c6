// The table of `play --do` operations, which `play` and `soak` read their texts through.
#include "play_operations.h"

#include <algorithm>

namespace molvar::cli {
namespace {

// Collects the rows that registration objects add, finds the one a text names and turns its words
// into a PlayRun to be called later. The table is a local static built on first use, so files can
// register rows whatever order their static objects are initialised in.
std::vector<PlayOperation>& operationRegistry() {
  static std::vector<PlayOperation> operations;
  return operations;
}

}  // namespace

PlayOperationRegistration::PlayOperationRegistration(PlayOperation operation) {
  operationRegistry().push_back(std::move(operation));
}

const std::vector<PlayOperation>& playOperations() { return operationRegistry(); }

PlayRun readPlayOperation(const std::vector<std::string>& words, const std::string& text) {
  if (words.empty()) throw UsageError("--do '" + text + "' names no operation");
  const auto& operations = playOperations();
  const auto found = std::find_if(operations.begin(), operations.end(),
                                  [&](const PlayOperation& operation) { return operation.name == words[0]; });
  if (found == operations.end())
    throw UsageError("--do '" + text + "': unknown operation '" + words[0] + "'");
  const Arguments arguments = Arguments(words).subspan(1);
  // Readers index their words without a check and rely on this count: `setLight` with three words
  // stops here, since it takes exactly four.
  if (arguments.size() < found->minWords || arguments.size() > found->maxWords) {
    throw UsageError("--do '" + text + "': usage " + found->name +
                     (found->usage.empty() ? "" : " " + found->usage));
  }
  try {
    return found->read(arguments);
  } catch (const UsageError& error) {
    // The reader's message gets the whole text in front, so that one of several --do options can
    // be told apart.
    throw UsageError("--do '" + text + "': " + error.what());
  }
}

bool parseFlagWord(const std::string& word, std::string_view what) {
  if (word == "true") return true;
  if (word == "false") return false;
  throw UsageError(std::string(what) + " is not true or false: '" + word + "'");
}

std::string joinWords(Arguments words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

}  // namespace molvar::cli
