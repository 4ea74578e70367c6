/*
 * Dresses the application in one pass: fonts and icons are loaded, then style, palette, body font
 * and style sheet are set, then Qt's effects are switched off and two event filters installed. The
 * font and icon results are handed back to the caller and do not stop the later steps. Single
 * widgets pick a variant of the sheet through a dynamic property.
 */
#include "ui/theme/theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QVariant>
#include <QWidget>

#include "assets/embedded_assets.h"
#include "ui/theme/combo_chevrons.h"
#include "ui/theme/focus_ring.h"
#include "ui/theme/icons.h"
#include "ui/theme/motion.h"
#include "ui/theme/palette.h"
#include "ui/theme/style_sheet.h"
#include "ui/theme/typography.h"

namespace molvar::theme {

namespace {
constexpr const char* kRoleProperty = "molvarRole";
}

ThemeStart applyTheme(QApplication& application, const AssetTable& assets) {
  ThemeStart start;
  // Fonts come first because the body font and the sheet below refer to the embedded families by
  // name.
  start.fonts = registerEmbeddedFonts(assets);
  start.icons = IconLibrary::instance().load(assets);
  // Fusion draws the same on every platform and defers to the palette and the sheet everywhere.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) application.setStyle(fusion);
  application.setPalette(darkPalette());
  application.setFont(font(type::kBody));
  application.setStyleSheet(styleSheet());
  disableInterfaceEffects();
  // A FocusRings object directly under the application marks an earlier call and stands for both
  // filters, so a repeated call does not install them twice.
  if (application.findChild<FocusRings*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
    application.installEventFilter(new FocusRings(&application));
    application.installEventFilter(new ComboChevrons(&application));
  }
  return start;
}

ThemeStart applyTheme(QApplication& application) { return applyTheme(application, embeddedAssets()); }

// These strings must equal the `molvarRole` values in the sheet's selectors. The sheet has no
// selector for "standard", so such a widget gets the plain rules of its type.
QString roleName(Role role) {
  switch (role) {
    case Role::primary: return QStringLiteral("primary");
    case Role::text: return QStringLiteral("text");
    case Role::module: return QStringLiteral("module");
    case Role::structure: return QStringLiteral("structure");
    case Role::objectName: return QStringLiteral("objectName");
    case Role::saveName: return QStringLiteral("saveName");
    case Role::vectorInput: return QStringLiteral("vectorInput");
    case Role::standard: break;
  }
  return QStringLiteral("standard");
}

void setRole(QWidget& widget, Role role) {
  // The property has to be set before the polish below, which matches the selectors against it.
  widget.setProperty(kRoleProperty, roleName(role));
  // A property the sheet selects on takes effect only when the widget is polished again.
  widget.style()->unpolish(&widget);
  widget.style()->polish(&widget);
}

}  // namespace molvar::theme
