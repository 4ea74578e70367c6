// Every dialog and tab drawn on the real shell, to look at: molvar-dialog-gallery OUT_FOLDER
// Writes DIALOG[-TAB]-LANGUAGE-WIDTHxHEIGHT.png for both languages at 1440 × 900 and at the minimum
// window of 780 × 560, with a few local saves so the file dialog shows its list.
#include <cstdio>
#include <filesystem>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include "assets/embedded_assets.h"
#include "scene/builders/scenarios.h"
#include "scene/storage/local_storage.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/library_dialog.h"
#include "ui/dialogs/modal_dialog.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/shell/app_shell.h"
#include "ui/theme/theme.h"

namespace {

using namespace molvar;

// Draws each listed shot over a live shell, once for each pairing of two window sizes and two
// languages. For each pairing `main` refills a temporary store, starts a shell on it and waits for
// its first drawn frame, then opens, grabs and closes the dialogs one after another on that same
// shell. The store has to be filled before the shell is made, since the language and the saves
// come from it.
struct Shot {
  const char* dialog;
  const char* tab;  // empty: the dialog as it opens
};

// Nine shots in four pairings make 36 pictures. "confirm" is no tab: it stands for the files
// dialog after its delete button was pressed.
constexpr Shot kShots[] = {
    {"library", "scenarios"},
    {"library", "structures"},
    {"settings", "graphics"},
    {"settings", "sound"},
    {"settings", "camera"},
    {"settings", "settings"},
    {"files", ""},
    {"files", "confirm"},
    {"about", ""},
};

// Empties the folder first, so each pairing starts from the same three saves and nothing left by
// the one before.
void prepareStore(const std::filesystem::path& folder, Language language) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  LocalStorage storage{KeyValueStore(folder)};
  Preferences prefs;
  prefs.language = language;
  (void)storage.storePreferences(prefs);
  for (const char* name : {"Kule", "Cam Pavyon — gece", "Domino dizisi 3"}) {
    (void)storage.storeSavedScene(makeScene(Scenario::domino, name), true);
  }
}

void showTab(dialogs::ModalDialog& dialog, const std::string& tab) {
  // A cast to the wrong dialog gives null, so the name reaches just the dialog that is open; for
  // the files dialog both casts fail and the button below does the work.
  if (auto* library = qobject_cast<dialogs::LibraryDialog*>(&dialog)) library->showTab(tab);
  if (auto* settings = qobject_cast<dialogs::SettingsDialog*>(&dialog)) settings->showTab(tab);
  if (tab == "confirm") {
    if (auto* remove = dialog.findChild<QAbstractButton*>(QStringLiteral("deleteSave"))) remove->click();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: molvar-dialog-gallery OUT_FOLDER\n");
    return 2;
  }
  QApplication app(argc, argv);
  theme::applyTheme(app);
  const std::filesystem::path out(argv[1]);
  std::filesystem::create_directories(out);
  // The process id keeps two galleries running at once out of each other's store.
  const std::filesystem::path store =
      std::filesystem::temp_directory_path() / ("molvar-dialog-gallery-" + std::to_string(::getpid()));
  for (const QSize size : {QSize(1440, 900), QSize(780, 560)}) {
    for (const Language language : {Language::tr, Language::en}) {
      prepareStore(store, language);
      QMainWindow window;
      window.resize(size);
      shell::AppShellOptions options;
      options.assets = &embeddedAssets();
      options.storeFolder = store;
      auto* shell = new shell::AppShell(std::move(options), &window);
      window.setCentralWidget(shell);
      window.show();
      // A dialog is shown over a blurred picture of the window, so the scene has to be drawn
      // before the first one opens.
      if (!QTest::qWaitFor([&] { return shell->controller() && shell->controller()->drawnFrames() >= 1; },
                           60000)) {
        std::fprintf(stderr, "the shell did not start\n");
        return 1;
      }
      auto* host = new dialogs::DialogHost(*shell, window, embeddedAssets());
      for (const Shot& shot : kShots) {
        host->open(shot.dialog);
        if (*shot.tab) showTab(*host->current(), shot.tab);
        (void)QTest::qWaitFor([&] { return !shell->isEnabled(); }, 30000);  // the blurred window is in place
        QTest::qWait(100);
        // Gives names such as "settings-graphics-en-780x560.png", or "files-tr-1440x900.png" when
        // the tab is empty.
        std::string name = std::string(shot.dialog) +
                           (*shot.tab ? std::string("-") + shot.tab : std::string()) + "-" +
                           std::string(language == Language::tr ? "tr" : "en") + "-" +
                           std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png";
        // Grabs the window rather than the dialog, so the picture has the blurred background and
        // the dialog's place in it.
        window.grab().save(QString::fromStdString((out / name).string()));
        host->close();
        // Runs the event loop for a moment so that the closing is dealt with before the next
        // dialog opens.
        QTest::qWait(50);
      }
      // Called while the window still stands; it and the shell it owns are destroyed at the end of
      // this pass.
      shell->aboutToClose();
    }
  }
  std::filesystem::remove_all(store);
  return 0;
}
