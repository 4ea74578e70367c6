/*
 * Fills a modal dialog in one pass: the constructor builds a column of labels from top to bottom
 * and hands it to the base class at the end. The language and the window's pixel ratio are read
 * during construction. roundedIcon prepares the picture and aboutCredits joins the version
 * strings.
 */
#include "ui/dialogs/about_dialog.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtGlobal>

#include "assets/asset_image.h"
#include "base/version.h"
#include "physics/engine_version.h"
#include "ui/shell/dialog_services.h"
#include "ui/shell/shell_icons.h"
#include "ui/shell/shell_view.h"
#include "ui/theme/colours.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/type_label.h"

namespace molvar::dialogs {

namespace {

const theme::TypeStyle kAboutName = theme::type::kAboutName.in(theme::state::kDialogTitle);
const theme::TypeStyle kSubtitle = theme::type::kBody.in(theme::state::kAboutSubtitle);
constexpr int kInfoIcon = 13;

constexpr std::string_view kBrandIconKey = "assets/branding/icon.png";

// The icon at its size with the theme's rounded corners, drawn for the screen's pixel ratio.
QPixmap roundedIcon(const QImage& image, int size, qreal ratio) {
  // The pixmap is sized in device pixels, then told its ratio so that painting below uses logical
  // units: size 64 at ratio 1.5 gives 96 by 96 pixels, still drawn as 0 to 64.
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap's content is undefined, and the corners outside the clip are never painted.
  pixmap.fill(Qt::transparent);
  // A missing image yields an empty pixmap of the full size, so the layout stays the same.
  if (image.isNull()) return pixmap;
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, size, size), theme::kDialog.aboutIconRadius,
                      theme::kDialog.aboutIconRadius);
  // The clip has to be in place before the image is drawn, as it affects only later painting. The
  // image is stretched to the square whatever its own proportions.
  painter.setClipPath(clip);
  painter.drawImage(QRectF(0, 0, size, size), image);
  return pixmap;
}

}  // namespace

// qVersion() reports the Qt library loaded at run time, which may differ from the one compiled
// against. The OpenGL version is fixed text, not asked of the driver.
QString aboutCredits() {
  const QString bullet = shell::fromUtf8(physicsEngineVersion());
  return shell::fromUtf8(kVersion) + QStringLiteral(" · OpenGL 3.3 · Bullet ") + bullet +
         QStringLiteral(" · Qt ") + QString::fromLatin1(qVersion());
}

AboutDialog::AboutDialog(QWidget& window, shell::DialogServices& shell, const AssetTable& assets)
    : ModalDialog(window, DialogWidth::standard) {
  setObjectName(QStringLiteral("aboutDialog"));
  const Language language = shell.prefs().language;
  setTitle(shell::catalogueText("about", language));
  setCloseLabel(shell::catalogueText("close", language));
  // Made without a parent; setContent receives it once the column is complete.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kDialog.aboutGap);
  column->setAlignment(Qt::AlignHCenter);

  auto* icon = new QLabel(content);
  icon->setObjectName(QStringLiteral("aboutIcon"));
  icon->setPixmap(
      roundedIcon(image(assets, kBrandIconKey), theme::kDialog.aboutIcon, window.devicePixelRatioF()));
  icon->setFixedSize(theme::kDialog.aboutIcon, theme::kDialog.aboutIcon);
  // The label shows only a picture, so a screen reader needs a name for it.
  icon->setAccessibleName(QStringLiteral("Molvar"));
  column->addWidget(icon, 0, Qt::AlignHCenter);

  auto* name = new widgets::TypeLabel(kAboutName, QStringLiteral("MOLVAR"), content);
  name->setObjectName(QStringLiteral("aboutName"));
  name->setAlignment(Qt::AlignHCenter);
  column->addWidget(name, 0, Qt::AlignHCenter);
  auto* subtitle =
      new widgets::TypeLabel(kSubtitle, shell::catalogueText("aboutSubtitle", language), content);
  subtitle->setObjectName(QStringLiteral("aboutSubtitle"));
  subtitle->setAlignment(Qt::AlignHCenter);
  column->addWidget(subtitle, 0, Qt::AlignHCenter);
  // The layout already puts aboutGap between two widgets, so only the difference is added. With a
  // gap of 8 and a subtitle gap of 20, the spacer is 12 and the total 20.
  column->addSpacing(theme::kDialog.aboutSubtitleGap - theme::kDialog.aboutGap);

  auto* credits = new QWidget(content);
  auto* line = new QHBoxLayout(credits);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(5);
  auto* info = new QLabel(credits);
  // One token fills all three colours, so the icon has a single tone.
  info->setPixmap(shell::shellPixmap(theme::icon::kInformation,
                                     {theme::token::kMuted, theme::token::kMuted, theme::token::kMuted},
                                     kInfoIcon, window.devicePixelRatioF()));
  auto* text = new widgets::TypeLabel(theme::type::kAboutLine, aboutCredits(), credits);
  text->setObjectName(QStringLiteral("aboutCredits"));
  line->addWidget(info);
  line->addWidget(text);
  column->addWidget(credits, 0, Qt::AlignHCenter);
  auto* licence = new widgets::TypeLabel(theme::type::kAboutLine,
                                         shell::catalogueText("aboutLicence", language), content);
  licence->setObjectName(QStringLiteral("aboutLicence"));
  licence->setAlignment(Qt::AlignHCenter);
  // Lets a long text break into lines instead of asking for the width of one.
  licence->setWordWrap(true);
  column->addWidget(licence, 0, Qt::AlignHCenter);
  setContent(content);
  // The inset sits on the widget, around a layout whose own margins are zero, so it is not added
  // twice.
  content->setContentsMargins(theme::kDialog.aboutInset);
}

}  // namespace molvar::dialogs
