// The object tab: the primary selected piece's name, material, body kind and breakability, its position,
// size and rotation, its physics as read from its body, and the focus, duplicate and delete actions.
// A shard of a broken piece keeps its cut: only its name can change, the rest is shown read-only.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "ui/panels/inspector_panel.h"

class QLineEdit;
class QStackedLayout;

namespace molvar::widgets {
class ChoiceBox;
class EmptyState;
class FormRow;
class IconButton;
class ToggleSwitch;
class VectorField;
}  // namespace molvar::widgets

namespace molvar::panels {

class ObjectPanel : public InspectorPanel {
  Q_OBJECT

 public:
  explicit ObjectPanel(PanelHost host, QWidget* parent = nullptr);

  // The longest name a piece keeps, in UTF-16 code units.
  static constexpr int kNameLength = 100;

 protected:
  void show(const SandboxStatus& status, SandboxController& controller) override;
  void retranslate() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Vector { position, size, rotation };

  void buildObject();
  void buildPosition();
  void buildPhysics();
  void makeVectorFields(const Piece& piece);
  void showPiece(const SandboxStatus& status, const Piece& piece);
  void commitName();
  void commitVector(Vector which, const Vec3& value);
  // Calls `edit` on the primary piece, then shows the piece as it now is: refused, the fields go back.
  void edit(const PieceEdit& changes);
  const Piece* primary() const;

  QStackedLayout* pages_ = nullptr;
  widgets::EmptyState* empty_ = nullptr;
  QWidget* details_ = nullptr;

  PanelSection* objectSection_ = nullptr;
  QLineEdit* name_ = nullptr;
  widgets::ChoiceBox* material_ = nullptr;
  widgets::FormRow* materialRow_ = nullptr;
  widgets::ChoiceBox* kind_ = nullptr;
  widgets::FormRow* kindRow_ = nullptr;
  widgets::ToggleSwitch* breakable_ = nullptr;

  PanelSection* positionSection_ = nullptr;
  QWidget* vectorBox_ = nullptr;
  std::array<widgets::VectorField*, 3> vectors_{};
  std::array<widgets::FormRow*, 3> readouts_{};

  PanelSection* physicsSection_ = nullptr;
  widgets::FormRow* mass_ = nullptr;
  widgets::FormRow* velocity_ = nullptr;
  widgets::FormRow* angular_ = nullptr;
  widgets::FormRow* sleep_ = nullptr;
  std::array<widgets::IconButton*, 3> actions_{};

  // Which piece the name field and the vector fields were built for.
  std::optional<std::string> shownId_;
};

}  // namespace molvar::panels
