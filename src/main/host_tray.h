// The notification-area icon and its two-entry menu. The menu always exists; the icon only when the
// application has a window icon and the desktop has a notification area to put it in.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <QIcon>

class QMenu;
class QSystemTrayIcon;

namespace molvar {

inline constexpr std::string_view kShowEntry = "show";
inline constexpr std::string_view kQuitEntry = "quit";

class HostTray {
 public:
  using MenuHandler = std::function<void(std::string_view entry)>;

  HostTray(const QIcon& windowIcon, MenuHandler handler);
  ~HostTray();

  HostTray(const HostTray&) = delete;
  HostTray& operator=(const HostTray&) = delete;

  QMenu& menu() const { return *menu_; }
  void setQuitText(const QString& text);
  // Nothing when there is no window icon, no notification area, or the icon could not be shown.
  QSystemTrayIcon* icon() const { return icon_.get(); }

 private:
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace molvar
