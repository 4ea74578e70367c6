// What the inspector's panels share: how they reach the controller and the latest status through the
// shell, the base every panel derives from, and the framed section a panel is built of.
//
// A panel is a view of the status and of the few controller fields the interface may read. It keeps no
// copy of the scene: each `render(status)` shows what the record says, and each control calls one
// controller operation. What a panel does keep (an open section, a choice not yet used) is dropped
// whenever the panel is shown afresh.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QString>
#include <QWidget>

#include "controller/sandbox_controller.h"
#include "scene/types.h"
#include "ui/text/qt_text.h"

class QVBoxLayout;

namespace molvar::widgets {
class Heading;
}

namespace molvar::panels {

// What the shell hands its panels.
struct PanelHost {
  std::function<SandboxController*()> controller;  // null while there is none
  std::function<const SandboxStatus*()> status;    // the latest status, null while there is none
  // Runs an operation on the controller with the drawing context current (the viewport rebuilds meshes).
  std::function<void(const std::function<void(SandboxController&)>&)> run;
  std::function<Language()> language;
  // Shows a toast that names what it tells of ("Bağlandı: Blok ↔ Küp").
  std::function<void(std::string_view key, const QString& subject)> toast = {};
};

class InspectorPanel : public QWidget {
  Q_OBJECT

 public:
  explicit InspectorPanel(PanelHost host, QWidget* parent = nullptr);

  // Shows the status (and the controller fields the panel reads). Nothing without a controller.
  void render(const SandboxStatus& status);

 protected:
  // The panel's own drawing of a status, with the controller at hand.
  virtual void show(const SandboxStatus& status, SandboxController& controller) = 0;
  // Sets every catalogue text in the panel's language.
  virtual void retranslate() = 0;
  // Forgets what the panel keeps of its own, as when it is first made.
  virtual void restart() {}

  QString text(std::string_view key) const;
  Language language() const { return language_; }
  // Runs an operation, then draws the panel again from the status it left (an operation that changes
  // nothing the status holds publishes none).
  void run(const std::function<void(SandboxController&)>& work);
  void redraw();
  void toast(std::string_view key, const QString& subject) const {
    if (host_.toast) host_.toast(key, subject);
  }
  SandboxController* controller() const { return host_.controller ? host_.controller() : nullptr; }
  const SandboxStatus* latestStatus() const { return host_.status ? host_.status() : nullptr; }

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  QVBoxLayout* column() const { return column_; }

 private:
  PanelHost host_;
  QVBoxLayout* column_ = nullptr;
  Language language_ = Language::tr;
  bool translated_ = false;
};

// One section of a panel: a section heading and its controls below, on the panel's inset, with a soft
// line under it.
class PanelSection : public QWidget {
  Q_OBJECT

 public:
  PanelSection(std::string_view icon, QWidget* parent = nullptr);

  void setHeading(const QString& text);
  QString heading() const;
  // Adds a control below the last one, at the section's gap.
  void add(QWidget* control);
  void add(QLayout* controls);
  // Follows the window: the inset narrows with it.
  void fitInset(int inset);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  widgets::Heading* heading_ = nullptr;
  QVBoxLayout* column_ = nullptr;
};

// The catalogue text of a key in a language.
using molvar::catalogueText;

// Setters that leave a widget alone when nothing changed: a status arrives several times a second and
// each change costs a relayout or an announcement to assistive technology.
void setAccessibleNameIfChanged(QWidget& widget, const QString& name);
void setVisibleIfChanged(QWidget& widget, bool visible);
void setEnabledIfChanged(QWidget& widget, bool enabled);

}  // namespace molvar::panels
