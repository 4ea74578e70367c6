// store: the per-user store from the command line, through the same storage code as the program: the
// local saves listed, exported, imported and removed, the autosaved draft exported, the Preferences shown.
//
// The folder comes first when given; otherwise it is the program's own (store_location.h). A refusal is
// one line on standard error with status 2: a usage error names what was wrong, a refusal of the storage
// code gives its reason (Capacity, Scene, Not JSON, Store, Saves, ...) as `validate` does.
#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "command.h"
#include "scene/scene_json.h"
#include "scene/storage/local_storage.h"
#include "scene/storage/result.h"
#include "scene/storage/scene_file.h"
#include "scene/storage/store_location.h"

namespace molvar::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "[DIR] list | export ID OUT | import FILE | remove ID | draft OUT | preferences";

struct StoreVerb {
  std::string name;
  std::string operands;
  std::size_t operandCount;
  std::function<int(LocalStorage&, Arguments, std::ostream&)> run;
};

// What `list` shows of a save, and what `import` answers with.
OrderedJson saveSummary(const SceneDocument& save) {
  OrderedJson json = OrderedJson::object();
  json["id"] = save.id;
  json["name"] = save.name;
  json["pieces"] = save.pieces.size();
  json["bonds"] = save.bonds.size();
  return json;
}

int refused(std::string_view reason) {
  std::cerr << reason << '\n';
  return kUsageStatus;
}

std::optional<SceneDocument> saveOf(const LocalStorage& storage, const std::string& id) {
  const std::vector<SceneDocument> saves = storage.listSavedScenes();
  const auto it =
      std::find_if(saves.begin(), saves.end(), [&](const SceneDocument& s) { return s.id == id; });
  if (it == saves.end()) return std::nullopt;
  return *it;
}

int exportTo(const SceneDocument& document, const std::string& file) {
  const Status written = exportSceneFile(document, file);
  return written ? 0 : refused(written.reason());
}

const std::vector<StoreVerb>& storeVerbs() {
  static const std::vector<StoreVerb> verbs{
      {"list", "", 0,
       [](LocalStorage& storage, Arguments, std::ostream& out) {
         OrderedJson list = OrderedJson::array();
         for (const SceneDocument& save : storage.listSavedScenes()) list.push_back(saveSummary(save));
         out << list.dump(2) << '\n';
         return 0;
       }},
      {"export", "ID OUT", 2,
       [](LocalStorage& storage, Arguments args, std::ostream&) {
         const auto save = saveOf(storage, args[0]);
         if (!save) throw UsageError("no save '" + args[0] + "'");
         return exportTo(*save, args[1]);
       }},
      // Into the saves under the file's own id, as the program's Save of an imported scene does: a save of
      // that id is replaced and moves to the front.
      {"import", "FILE", 1,
       [](LocalStorage& storage, Arguments args, std::ostream& out) {
         const auto document = importSceneFile(args[0]);
         if (!document) {
           const auto reason = document.reason() == reasons::kFile ? fileReason(args[0]) : std::nullopt;
           return refused(std::string(document.reason()) + (reason ? ": '" + args[0] + "': " + *reason : ""));
         }
         const auto stored = storage.storeSavedScene(*document);
         if (!stored) return refused(stored.reason());
         out << saveSummary(*stored).dump(2) << '\n';
         return 0;
       }},
      {"remove", "ID", 1,
       [](LocalStorage& storage, Arguments args, std::ostream&) {
         if (!saveOf(storage, args[0])) throw UsageError("no save '" + args[0] + "'");
         const Status removed = storage.removeSavedScene(args[0]);
         return removed ? 0 : refused(removed.reason());
       }},
      {"draft", "OUT", 1,
       [](LocalStorage& storage, Arguments args, std::ostream&) {
         const auto draft = storage.loadDraft();
         if (!draft) throw UsageError("no draft in the store");
         return exportTo(*draft, args[0]);
       }},
      {"preferences", "", 0,
       [](LocalStorage& storage, Arguments, std::ostream& out) {
         out << toJson(storage.loadPreferences()).dump(2) << '\n';
         return 0;
       }},
  };
  return verbs;
}

const StoreVerb* findVerb(const std::string& name) {
  const auto& verbs = storeVerbs();
  const auto it =
      std::find_if(verbs.begin(), verbs.end(), [&](const StoreVerb& v) { return v.name == name; });
  return it == verbs.end() ? nullptr : &*it;
}

// A folder named on the command line must be there; the program's own may not be yet, before its first
// run, and reads as an empty store.
fs::path storeFolder(const std::optional<std::string>& given) {
  if (given) {
    std::error_code error;
    if (!fs::is_directory(*given, error)) throw UsageError("no folder '" + *given + "'");
    return *given;
  }
  const auto folder = defaultStoreFolder();
  if (!folder) throw UsageError("no per-user application-data folder; name the store's folder");
  return *folder;
}

int store(const CommandLine& line, std::ostream& out) {
  const Arguments args = line.words();
  if (args.empty()) throw UsageError(std::string("usage: molvar-cli store ") + kUsage);
  const bool folderGiven = findVerb(args[0]) == nullptr;
  if (folderGiven && args.size() < 2) throw UsageError(std::string("usage: molvar-cli store ") + kUsage);
  const std::string& name = args[folderGiven ? 1 : 0];
  const StoreVerb* verb = findVerb(name);
  if (verb == nullptr) throw UsageError("unknown store command '" + name + "'");
  const Arguments operands = args.subspan(folderGiven ? 2 : 1);
  if (operands.size() != verb->operandCount) {
    throw UsageError("usage: molvar-cli store [DIR] " + verb->name +
                     (verb->operands.empty() ? "" : " " + verb->operands));
  }
  LocalStorage storage(KeyValueStore(storeFolder(folderGiven ? std::optional(args[0]) : std::nullopt)));
  return verb->run(storage, operands, out);
}

const CommandRegistration storeCommand{{
    "store",
    kUsage,
    "the local saves, the draft and the Preferences in the store of folder DIR (by default the program's "
    "own): list the saves newest first, export a save or the draft to a scene file, import a scene file "
    "into the saves, remove a save, print the Preferences",
    {{{"ARGUMENTS", "[DIR] list | export ID OUT | import FILE | remove ID | draft OUT | preferences", true,
       true}},
     {}},
    store,
}};

}  // namespace
}  // namespace molvar::cli
