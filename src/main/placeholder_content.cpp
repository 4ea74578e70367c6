/*
 * Builds a centred wordmark label in a plain widget and offers it as window content. Qt parentage
 * ties label and layout to the widget, so deleting the widget frees them too.
 */
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "main/window_content.h"

namespace molvar {

namespace {

constexpr int kWordmarkPixelSize = 42;
constexpr double kWordmarkLetterSpacing = 18.0;  // percent of the normal spacing
constexpr const char* kWordmarkColour = "#3a3936";

class PlaceholderContent : public WindowContent {
 public:
  PlaceholderContent() : widget_(new QWidget) {
    widget_->setObjectName(QStringLiteral("placeholder"));
    auto* layout = new QVBoxLayout(widget_);
    auto* wordmark = new QLabel(QStringLiteral("MOLVAR"), widget_);
    QFont font = wordmark->font();
    font.setPixelSize(kWordmarkPixelSize);
    font.setWeight(QFont::Black);
    // Qt counts 100 as unchanged spacing, so 100 + 18 = 118 percent widens the gaps between
    // letters.
    font.setLetterSpacing(QFont::PercentageSpacing, 100.0 + kWordmarkLetterSpacing);
    wordmark->setFont(font);
    wordmark->setAlignment(Qt::AlignCenter);
    wordmark->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(kWordmarkColour)));
    layout->addWidget(wordmark);
  }

  // The window takes over the widget as its central widget and deletes it.
  QWidget* widget() override { return widget_; }

 private:
  QWidget* widget_;
};

}  // namespace

// Needs none of the services, and the empty error reports success.
ContentResult makePlaceholderContent(HostServices&) { return {std::make_unique<PlaceholderContent>(), {}}; }

}  // namespace molvar
