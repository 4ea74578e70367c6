// Drawing shared by the controls, and the painted decorations of the stage: the viewport's vignette and
// corner marks and the run dot with its glow.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include "ui/theme/colour.h"
#include "ui/theme/colours.h"

class QPainter;
class QWidget;

namespace molvar::widgets {

// A box with a 1 px border drawn inside its edge, the way every bordered control is drawn.
void paintBox(QPainter& painter, const QRectF& rect, qreal radius, theme::Colour fill, theme::Colour border);

// The focus ring: 2 px of the accent, `inside` pixels inside the rectangle (negative: outside it).
void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, qreal inside);

// A widget's own controls fade to the disabled opacity as a whole.
void fadeWhenDisabled(QPainter& painter, const QWidget& widget);

// Called from a control's focus-in: remembers whether the keyboard brought the focus.
void noteFocusReason(QWidget& widget, Qt::FocusReason reason);

// Whether the widget shows its focus ring: it has the focus, and it came from the keyboard (a click does
// not leave a ring behind).
bool showsFocusRing(const QWidget& widget);

// The soft shadows under floating boxes, as the design gives them: offset down, blur and colour.
struct Shadow {
  int offsetY;
  int blur;
  theme::Colour colour;
};
namespace shadows {
inline constexpr Shadow kToolbox{8, 24, theme::state::kToolboxShadow};
inline constexpr Shadow kToast{4, 20, theme::state::kToastShadow};
inline constexpr Shadow kInspectorOverlay{8, 34, theme::state::kInspectorOverlayShadow};
inline constexpr Shadow kDialog{18, 70, theme::state::kDialogShadow};
}  // namespace shadows

// Gives the widget its shadow (a graphics effect the widget owns).
void castShadow(QWidget& widget, const Shadow& shadow);

// The vignette over the drawing: clear out to 53 % of the way to the farthest corner from a centre at 54 %
// across and 42 % down, darkening to the edge colour beyond.
void paintVignette(QPainter& painter, const QRectF& viewport);

// The four L-shaped corner marks, each 11 × 11 of 1 px sides, `inset` pixels in from each edge.
void paintCornerMarks(QPainter& painter, const QRectF& viewport, int inset);

// The run dot (6 × 6) at a centre; lit, it glows 7 px around in a soft green.
void paintRunDot(QPainter& painter, const QPointF& centre, bool lit);

}  // namespace molvar::widgets
