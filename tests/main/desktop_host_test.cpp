// The window `main`, its tray menu and its remembered geometry, in a real X window on a private display.
#include "main/desktop_host.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "assets/asset_table.h"
#include "support/window_states.h"
#include "support/window_test_support.h"

namespace molvar {
// Declared outside the unnamed namespace on purpose: inside it, this would name a different
// function, local to this file, and the link would fail.
std::span<const AssetEntry> fixtureAssetEntries();

namespace {

using testing::windowAt;

// Generous: each wait ends as soon as its condition holds, and a loaded machine is slow to reach it.
constexpr int kLoopTimeoutMs = 60000;
constexpr int kTrayWaitMs = 60000;
// Centred with room for the frame a window manager would add (the test display has none).
constexpr int kCentredX = (1920 - kDefaultWindowWidth - kAssumedFrame.horizontal()) / 2;
// Half of what the window and its assumed frame leave free on a 1920 x 1080 screen; the division
// drops any odd pixel.
constexpr int kCentredY = (1080 - kDefaultWindowHeight - kAssumedFrame.vertical()) / 2;

// Built on the first call and kept until the process ends, so the pointer that options() hands to
// a host stays valid, and tests can compare addresses to see that the very same table arrives.
const AssetTable& fixtureAssets() {
  static const AssetTable table = [] {
    const auto entries = fixtureAssetEntries();
    return AssetTable(std::vector<AssetEntry>(entries.begin(), entries.end()));
  }();
  return table;
}

// Content that counts how often its closing work ran.
class CountingContent : public WindowContent {
 public:
  // The counter belongs to the fixture, so it can still be read after the content is gone. The
  // widget is made without a parent and is not deleted here; that falls to whoever takes it into a
  // window.
  explicit CountingContent(int& closings) : widget_(new QWidget), closings_(closings) {}
  QWidget* widget() override { return widget_; }
  void aboutToClose() override { ++closings_; }

 private:
  QWidget* widget_;
  int& closings_;
};

class DesktopHostTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no widget is made without an
  // application. The state file lies in the test's own temporary folder, so geometry carries over
  // between hosts of one test but not between tests.
  void SetUp() override {
    ASSERT_NE(testing::windowTestApplication(), nullptr);
    statePath_ = QDir(folder_.path()).filePath(".window-state.json");
  }

  HostOptions options() {
    HostOptions options;
    options.stateFilePath = statePath_;
    // Set, but to a null icon: the host then shows no tray icon. Tests that want the branding icon
    // empty the option with reset() instead.
    options.windowIcon = QIcon();
    options.assets = &fixtureAssets();
    options.contentFactory = [this](HostServices&) {
      return ContentResult{std::make_unique<CountingContent>(closings_), {}};
    };
    return options;
  }

  // Uses EXPECT because GoogleTest's fatal assertions need a function that returns void. A host
  // that failed to start has no window, hence the check before waiting. The wait matters because
  // the X server maps windows asynchronously, and tests read geometry right after this returns.
  std::unique_ptr<DesktopHost> startHost(HostOptions hostOptions) {
    auto host = std::make_unique<DesktopHost>(std::move(hostOptions));
    const HostStart started = host->start();
    EXPECT_TRUE(started.ok) << started.error.toStdString();
    if (host->window()) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(host->window(), kLoopTimeoutMs));
    }
    return host;
  }
  std::unique_ptr<DesktopHost> startHost() { return startHost(options()); }

  // Writes the bytes as given, so a test can plant text that is no valid state at all;
  // storeState() goes through here with well-formed text.
  void storeText(const std::string& text) {
    QFile file(statePath_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  void storeState(const WindowState& state) { storeText(windowStateText(state)); }
  std::optional<WindowState> storedState() const { return WindowStateFile(statePath_).read(); }

  // Runs the event loop until the program would end; `action` runs as soon as the loop does.
  int runUntilExit(const std::function<void()>& action) {
    // Queued instead of called, because a request to quit made before exec() has started the loop
    // would have no effect on it.
    QTimer::singleShot(0, action);
    // Turns a hang into a failure: after kLoopTimeoutMs the loop ends with 99, which the callers'
    // comparison with 0 rejects. The timer is local, so it dies with this call and cannot end a
    // later loop.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(kTimedOut); });
    safety.start(kLoopTimeoutMs);
    return QApplication::exec();
  }

  static constexpr int kTimedOut = 99;
  QTemporaryDir folder_;
  QString statePath_;
  int closings_ = 0;
};

TEST_F(DesktopHostTest, FirstStartOpensTheDefaultWindowCentred) {
  const auto host = startHost();
  MainWindow* window = host->window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), "main");
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("Molvar")));
  EXPECT_EQ(window->size(), QSize(kDefaultWindowWidth, kDefaultWindowHeight));
  EXPECT_EQ(window->pos(), QPoint(kCentredX, kCentredY));
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor("#181817"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMaximized());
  EXPECT_FALSE(window->isFullScreen());

  // A request below the minimum is raised to it in both directions, not refused.
  window->resize(200, 100);
  EXPECT_EQ(window->size(), QSize(kMinimumWindowWidth, kMinimumWindowHeight));
}

// A stored position is used only when it can be seen: (6000, 4000) lies beyond the 1920 x 1080
// screen, so that window is centred but keeps its stored 1000 x 700 size. The stored `visible`
// flag is ignored, while `decorated` is honoured.
TEST_F(DesktopHostTest, StoredGeometryComesBackChecked) {
  WindowState hidden = windowAt(100, 120, 1000, 700);
  hidden.visible = false;
  WindowState frameless = windowAt(100, 120, 1000, 700);
  frameless.decorated = false;
  struct Case {
    const char* name;
    WindowState stored;
    QRect expected;  // outer corner, inner size
    bool decorated;
  };
  const std::vector<Case> cases = {
      {"normal", windowAt(100, 120, 1000, 700), {100, 120, 1000, 700}, true},
      {"off every screen",
       windowAt(6000, 4000, 1000, 700),
       {(1920 - 1000 - kAssumedFrame.horizontal()) / 2, (1080 - 700 - kAssumedFrame.vertical()) / 2, 1000,
        700},
       true},
      {"hidden at exit is shown all the same", hidden, {100, 120, 1000, 700}, true},
      {"without decorations", frameless, {100, 120, 1000, 700}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeState(c.stored);
    const auto host = startHost();
    MainWindow* window = host->window();
    EXPECT_TRUE(window->isVisible());
    // pos() includes a window frame and size() does not, which matches the outer corner and inner
    // size in `expected`; geometry() would give the inner corner.
    EXPECT_EQ(QRect(window->pos(), window->size()), c.expected);
    EXPECT_EQ(!window->windowFlags().testFlag(Qt::FramelessWindowHint), c.decorated);
  }
}

TEST_F(DesktopHostTest, DamagedStateFileOpensTheDefaultWindow) {
  // An empty file, JSON cut off in the middle, valid JSON with an impossible width, and bytes that
  // are no JSON. Each must give the same window as a first start.
  for (const std::string text :
       {"", "{\"main\": {\"width\": 1000", "{\"main\": {\"width\": -5}}", "\x01\x02"}) {
    SCOPED_TRACE(text);
    storeText(text);
    const auto host = startHost();
    EXPECT_EQ(QRect(host->window()->pos(), host->window()->size()),
              QRect(kCentredX, kCentredY, kDefaultWindowWidth, kDefaultWindowHeight));
  }
}

TEST_F(DesktopHostTest, MaximizedAtExitOpensMaximizedWithItsNormalGeometry) {
  {
    // The block destroys the first host before the second one starts, so the state can reach the
    // second only through the file.
    const auto host = startHost();
    host->window()->move(200, 150);
    host->window()->resize(1100, 700);
    host->window()->showMaximized();
    EXPECT_EQ(runUntilExit([&] { host->window()->close(); }), 0);
  }
  const auto stored = storedState();
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->maximized);
  // The position and size from before maximizing are what is kept: the width is 1100, not that of
  // the screen. Without them, restoring the window after the next start would have no normal size
  // to return to.
  EXPECT_EQ(stored->prevX, 200);
  EXPECT_EQ(stored->prevY, 150);
  EXPECT_EQ(stored->width, 1100u);

  const auto host = startHost();
  EXPECT_TRUE(host->window()->isMaximized());
  EXPECT_EQ(host->window()->normalGeometry(), QRect(200, 150, 1100, 700));
}

TEST_F(DesktopHostTest, ClosingTheWindowEndsTheProgramAfterItsClosingWork) {
  const auto host = startHost();
  host->window()->move(300, 200);
  EXPECT_EQ(runUntilExit([&] { host->window()->close(); }), 0);
  // Exactly one: closing the window and the end of the event loop that follows must not both run
  // the closing work.
  EXPECT_EQ(closings_, 1);
  const auto stored = storedState();
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, windowAt(300, 200, kDefaultWindowWidth, kDefaultWindowHeight));
}

TEST_F(DesktopHostTest, QuitClosesTheWindowTheOrdinaryWayAndEndsWithStatusZero) {
  const auto host = startHost();
  host->window()->move(50, 60);
  // The menu entry has to take the same path as the window's own close, which the single closing
  // count, the hidden window and the stored position show together.
  EXPECT_EQ(runUntilExit([&] { host->chooseMenuEntry(kQuitEntry); }), 0);
  EXPECT_EQ(closings_, 1);
  EXPECT_FALSE(host->window()->isVisible());
  const auto stored = storedState();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->x, 50);
  EXPECT_EQ(stored->y, 60);
}

TEST_F(DesktopHostTest, EndingTheEventLoopElsewhereStillClosesTheWindowTheOrdinaryWay) {
  const auto host = startHost();
  // Nothing here closes the window or uses the menu. The host must notice that the loop is ending
  // and still run the closing work and write the state file.
  EXPECT_EQ(runUntilExit([] { QCoreApplication::quit(); }), 0);
  EXPECT_EQ(closings_, 1);
  EXPECT_TRUE(storedState().has_value());
}

TEST_F(DesktopHostTest, QuitEndsTheProgramWhileADialogIsOpen) {
  const auto host = startHost();
  bool dialogReturned = false;
  // exec() on the dialog starts a second event loop inside the first, so quitting has to unwind
  // both. If just the outer loop were told to end, this lambda would stay blocked in the dialog;
  // `dialogReturned` shows that it got past it.
  const int status = runUntilExit([&] {
    QDialog dialog(host->window());
    dialog.setModal(true);
    // Runs once the dialog's own loop does.
    QTimer::singleShot(0, [&] { host->chooseMenuEntry(kQuitEntry); });
    dialog.exec();
    dialogReturned = true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(dialogReturned);
  EXPECT_EQ(closings_, 1);
  EXPECT_TRUE(storedState().has_value());
}

TEST_F(DesktopHostTest, ShowBringsAMinimizedWindowBackWithTheFocus) {
  const auto host = startHost();
  MainWindow* window = host->window();
  window->showMinimized();
  // Minimizing is confirmed by the X server later, so without this wait the entry might be chosen
  // while the window still counts as open. Focus arrives late too and is waited for below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, kLoopTimeoutMs));
  host->chooseMenuEntry(kShowEntry);
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(window, kLoopTimeoutMs));
}

TEST_F(DesktopHostTest, ShowOnAnOpenFocusedWindowChangesNothing) {
  const auto host = startHost();
  MainWindow* window = host->window();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, kLoopTimeoutMs));
  // Taken only once the window is active, so that a late change from opening it is not mistaken
  // for an effect of the menu entries. An unknown entry name must be ignored.
  const QRect before = window->geometry();
  host->chooseMenuEntry(kShowEntry);
  host->chooseMenuEntry("unknown");
  // Whatever the entries asked of the window has been handled.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->geometry(), before);
  EXPECT_TRUE(window->isActiveWindow());
  EXPECT_EQ(window->windowState(), Qt::WindowNoState);
}

TEST_F(DesktopHostTest, AFailedInterfaceFailsTheStartAndKeepsNoState) {
  HostOptions failing = options();
  failing.contentFactory = [](HostServices&) { return ContentResult{nullptr, "no OpenGL 3.3 context"}; };
  // Built directly because startHost() expects success. The factory's error text comes back in
  // HostStart, and startFailureText() puts it into the message for the user.
  DesktopHost host(std::move(failing));
  const HostStart started = host.start();
  EXPECT_FALSE(started.ok);
  EXPECT_EQ(startFailureText(started.error), "Molvar could not initialize: no OpenGL 3.3 context");
  EXPECT_EQ(host.window(), nullptr);
  // A failed start must not leave a file that would decide the geometry of the next one.
  EXPECT_FALSE(QFile::exists(statePath_));
}

TEST_F(DesktopHostTest, WindowServiceSwitchesFullscreenAndAlwaysOnTop) {
  const auto host = startHost();
  MainWindow* window = host->window();
  WindowService& service = *window;
  EXPECT_FALSE(service.isFullscreen().value);
  EXPECT_TRUE(service.setFullscreen(true).ok);
  EXPECT_TRUE(service.isFullscreen().value);
  EXPECT_TRUE(service.setFullscreen(false).ok);
  EXPECT_FALSE(service.isFullscreen().value);

  EXPECT_TRUE(service.setAlwaysOnTop(true).ok);
  // Asks the native window, not just the widget, and fetches the handle anew after each change.
  // Visibility is checked as well because changing a widget's flags through setWindowFlags() hides
  // it until it is shown again.
  EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(service.setAlwaysOnTop(false).ok);
  EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(DesktopHostTest, TheServicesReachTheInterface) {
  HostOptions hostOptions = options();
  WindowService* seen = nullptr;
  // Runs inside start(), before startHost() returns, so `seen` is set by the time it is compared.
  // The table is compared by address: the interface must get the host's table, not a copy.
  hostOptions.contentFactory = [&](HostServices& services) {
    seen = &services.windowService;
    EXPECT_EQ(&services.assets, &fixtureAssets());
    return ContentResult{std::make_unique<CountingContent>(closings_), {}};
  };
  const auto host = startHost(std::move(hostOptions));
  EXPECT_EQ(seen, static_cast<WindowService*>(host->window()));
}

class TrayTest : public DesktopHostTest {
 protected:
  // Runs even when SetUp() failed, when there may be no display, hence the check. A panel left
  // running would break the test that requires the notification area to be absent.
  void TearDown() override {
    if (testing::windowTestDisplay()) testing::windowTestDisplay()->stopTrayPanel();
  }

  // Starting the panel is not enough, as Qt learns of the notification area some time later; false
  // means that either step failed.
  bool notificationAreaAppears() {
    if (!testing::windowTestDisplay()->startTrayPanel()) return false;
    return QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, kTrayWaitMs);
  }
};

TEST_F(TrayTest, BrandingIconComesFromTheAssetTable) {
  EXPECT_FALSE(brandingIcon(fixtureAssets()).isNull());
  EXPECT_TRUE(brandingIcon(AssetTable()).isNull());
}

TEST_F(TrayTest, WithoutANotificationAreaTheProgramRunsWithoutTrayIcon) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  HostOptions withIcon = options();
  // With the branding icon in place, the absent notification area is the one reason left for the
  // missing tray icon. The menu is built with its two entries all the same.
  withIcon.windowIcon.reset();
  const auto host = startHost(std::move(withIcon));
  EXPECT_FALSE(host->window()->windowIcon().isNull());
  EXPECT_EQ(host->tray()->icon(), nullptr);
  EXPECT_EQ(host->tray()->menu().actions().size(), 2);
}

TEST_F(TrayTest, WithoutAWindowIconThereIsNoTrayIcon) {
  // The opposite case: the area is there, but options() supplies a null icon.
  ASSERT_TRUE(notificationAreaAppears());
  const auto host = startHost();
  EXPECT_EQ(host->tray()->icon(), nullptr);
}

TEST_F(TrayTest, TrayIconShowsTheMenuInTheNotificationArea) {
  ASSERT_TRUE(notificationAreaAppears());
  HostOptions withIcon = options();
  withIcon.windowIcon.reset();
  const auto host = startHost(std::move(withIcon));
  QSystemTrayIcon* icon = host->tray()->icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->isVisible());
  EXPECT_EQ(icon->toolTip(), "Molvar");
  ASSERT_EQ(icon->contextMenu(), &host->tray()->menu());

  const QList<QAction*> entries = icon->contextMenu()->actions();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0]->objectName(), "show");
  EXPECT_EQ(entries[0]->text(), "Molvar");
  EXPECT_EQ(entries[1]->objectName(), "quit");
  EXPECT_EQ(entries[1]->text(), QStringLiteral("Çık / Exit"));
  for (QAction* entry : entries) {
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(entry->shortcut().isEmpty());
  }

  // A left click opens the same menu as a right click.
  emit icon->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(icon->contextMenu()->isVisible());
  // Closed before the window is minimized, since an open popup menu holds on to mouse and keyboard
  // input.
  icon->contextMenu()->hide();

  host->window()->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return host->window()->isMinimized(); }, kLoopTimeoutMs));
  // Triggers the actions themselves, so this covers the connection from the menu to the host that
  // chooseMenuEntry() bypasses in the other tests.
  entries[0]->trigger();
  EXPECT_FALSE(host->window()->isMinimized());
  EXPECT_EQ(runUntilExit([&] { entries[1]->trigger(); }), 0);
  EXPECT_EQ(closings_, 1);
}

}  // namespace
}  // namespace molvar
