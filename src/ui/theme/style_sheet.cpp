/*
 * Holds the application's style sheet as a template and turns its colour references into text that
 * Qt can parse. Two colour tables are merged into one lookup by name. A single pass over the
 * template then copies the plain text through and puts the colour's text in place of each
 * reference found in the lookup. Apart from `transparent`, the template contains no literal
 * colour, so a change in the tables reaches the sheet without an edit here.
 */
#include "ui/theme/style_sheet.h"

#include <QHash>
#include <QRegularExpression>

#include "ui/text/qt_text.h"
#include "ui/theme/colours.h"

namespace molvar::theme {

namespace {

// Heights in a sheet are of the content box, inside padding and border.
const char* const kTemplate = R"(
QToolTip {
  color: @base-text; background: @DialogPanel; border: 1px solid @DialogBorder; border-radius: 4px;
  padding: 4px 7px; font: 500 11px "Inter";
}

QPushButton {
  color: @ButtonText; background: @ButtonBackground; border: 1px solid @line; border-radius: 4px;
  padding: 7px 10px; min-height: 17px; font: 600 11px "Inter"; outline: none;
}
QPushButton:hover:enabled, QPushButton:pressed { color: @ButtonHoverText; background: @ButtonHoverBackground; border-color: @ButtonHoverBorder; }
QPushButton:disabled { color: @ButtonText/off; background: @ButtonBackground/off; border-color: @line/off; }

QPushButton[molvarRole="primary"] { color: @PrimaryText; background: @PrimaryBackground; border-color: @PrimaryBorder; }
QPushButton[molvarRole="primary"]:hover:enabled, QPushButton[molvarRole="primary"]:pressed { color: @PrimaryHoverText; background: @PrimaryHoverBackground; border-color: @PrimaryBorder; }
QPushButton[molvarRole="primary"]:disabled { color: @PrimaryText/off; background: @PrimaryBackground/off; border-color: @PrimaryBorder/off; }

QPushButton[molvarRole="text"] {
  color: @LibraryLink; background: transparent; border: none; padding: 2px 0; min-height: 0; font: 600 10px "Inter";
}
QPushButton[molvarRole="text"]:hover:enabled, QPushButton[molvarRole="text"]:pressed { color: @ButtonHoverText; background: transparent; }
QPushButton[molvarRole="text"]:disabled { color: @LibraryLink/off; background: transparent; }

QPushButton[molvarRole="module"] {
  color: @ModuleText; background: @ModuleBackground; border-radius: 3px; padding: 5px; min-height: 23px;
  font: 400 10px "Inter"; text-align: left;
}
QPushButton[molvarRole="module"]:hover:enabled, QPushButton[molvarRole="module"]:checked {
  background: @ModuleHoverBackground; border-color: @ModuleHoverBorder;
}
QPushButton[molvarRole="module"]:hover:enabled { color: @ButtonHoverText; }
QPushButton[molvarRole="module"]:disabled { color: @ModuleText/off; background: @ModuleBackground/off; }

QPushButton[molvarRole="structure"] { padding: 9px; text-align: left; font: 500 11px "Inter"; }
QPushButton[molvarRole="structure"]:hover:enabled, QPushButton[molvarRole="structure"]:pressed { background: @StructureHoverBackground; }

QLineEdit {
  color: @FieldText; background: @FieldBackground; border: 1px solid @line; border-radius: 3px; padding: 7px 8px;
  font: 400 13px "Inter"; selection-color: @ButtonHoverText; selection-background-color: @IconButtonActiveBackground;
}
QLineEdit:disabled { color: @FieldText/off; background: @FieldBackground/off; border-color: @line/off; }
QLineEdit[molvarRole="objectName"] { font-weight: 600; }
QLineEdit[molvarRole="saveName"] { border-color: transparent; }
QLineEdit[molvarRole="vectorInput"] {
  color: @VectorDigits; background: transparent; border: none; padding: 2px 6px; font: 500 10px "IBM Plex Mono";
}
QLineEdit[molvarRole="vectorInput"]:disabled { color: @VectorDigits/off; background: transparent; }

QComboBox {
  color: @ChoiceText; background: @ChoiceBackground; border: 1px solid @ChoiceBorder; border-radius: 4px;
  padding: 0 0 0 9px; min-height: 30px;
}
QComboBox:disabled { color: @ChoiceText/off; background: @ChoiceBackground/off; border-color: @ChoiceBorder/off; }
QComboBox::drop-down { width: 25px; border: none; background: transparent; }  /* the text's right inset */
QComboBox::down-arrow { image: none; width: 0; height: 0; }
QComboBox QAbstractItemView {
  color: @ChoiceListText; background: @ChoiceListBackground; border: 1px solid @ChoiceBorder; padding: 3px;
  outline: none; selection-color: @ButtonHoverText; selection-background-color: @ButtonHoverBackground;
}
QComboBox QAbstractItemView::item { min-height: 26px; padding: 0 6px; border-radius: 3px; }
QComboBox QAbstractItemView::item:selected { color: @ButtonHoverText; background: @ButtonHoverBackground; }
QComboBox QAbstractItemView::item:disabled { color: @muted; }

QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; border: none; }
QScrollBar:horizontal { background: transparent; height: 6px; margin: 0; border: none; }
QScrollBar::handle { background: @ScrollBar; border-radius: 3px; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: transparent; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QTabWidget::pane { border: none; border-top: 1px solid @line; }
QTabBar { qproperty-drawBase: 0; }
QTabBar::tab {
  color: @TabText; background: transparent; border: none; border-bottom: 2px solid transparent;
  padding: 9px 12px; margin-right: 5px; min-width: 44px; font: 600 11px "Inter";
}
QTabBar::tab:selected { color: @accent; border-bottom-color: @accent; }
QTabBar::tab:hover:!selected { color: @ButtonHoverText; }

QMenu {
  color: @ChoiceListText; background: @ChoiceListBackground; border: 1px solid @ChoiceBorder; padding: 4px;
  font: 500 12px "Inter";
}
QMenu::item { padding: 6px 18px; border-radius: 3px; }
QMenu::item:selected { color: @ButtonHoverText; background: @ButtonHoverBackground; }
QMenu::item:disabled { color: @muted; }
QMenu::separator { height: 1px; background: @line; margin: 4px 6px; }

QDialog, QMessageBox { color: @tone; background: @DialogPanel; }
)";

// Merges tokens and state colours into one table keyed by the name as a sheet writes it, without
// the "@". Renaming an entry in either table therefore means renaming its references in the
// sheets.
QHash<QString, Colour> namedColours() {
  QHash<QString, Colour> names;
  for (const NamedColour& token : colourTokens()) {
    // A reference cannot contain a space, so spaces in a token's name become hyphens: "line soft"
    // is found as "line-soft". The local copy is needed because `replace` edits the string in
    // place.
    QString name = fromUtf8(token.name);
    names.insert(name.replace(QLatin1Char(' '), QLatin1Char('-')), token.colour);
  }
  // State colours go in second, and `insert` overwrites an existing key, so a state colour would
  // win over a token of the same name.
  for (const NamedColour& colour : stateColours()) {
    names.insert(fromUtf8(colour.name), colour.colour);
  }
  return names;
}

}  // namespace

QString styleSheetTemplate() { return QString::fromUtf8(kTemplate); }

// Walks the matches from left to right and builds a new string. The matches come from the source
// and not from the result, so inserted colour text is never searched for references again.
QString expandColours(const QString& source) {
  // Group 1 is the name and group 2 the optional suffix: "@line/off;" gives "line" and "/off",
  // while "@line;" leaves group 2 unmatched. The name is matched greedily, so "@line-soft" is not
  // taken for "@line" with a remainder. Digits and underscores end a name, so colours used in
  // sheets must do without them. The pattern is static, which compiles it once.
  static const QRegularExpression reference(QStringLiteral("@([A-Za-z-]+)(/off)?"));
  const QHash<QString, Colour> names = namedColours();
  QString sheet;
  // The extra quarter is room for colour texts longer than their names. It is just a guess that
  // saves reallocations; the string still grows if it is too small.
  sheet.reserve(source.size() + source.size() / 4);
  // Index of the first source character not yet written to the result.
  qsizetype copied = 0;
  for (auto match = reference.globalMatch(source); match.hasNext();) {
    const QRegularExpressionMatch found = match.next();
    // Copies the text between the previous reference and this one. In "color: @line; x" the match
    // covers 7 to 12, so "color: " is copied, `copied` becomes 12, and the rest "; x" follows
    // after the loop.
    sheet += QStringView(source).mid(copied, found.capturedStart() - copied);
    copied = found.capturedEnd();
    const auto named = names.constFind(found.captured(1));
    // `copied` has already moved past the match, so the unknown reference, including any "/off",
    // must be written back here or it would vanish from the sheet.
    if (named == names.constEnd()) {
      sheet += found.captured(0);
      continue;
    }
    // The length of an unmatched group is 0, so this test tells "@Name/off" from "@Name".
    const Colour colour = found.capturedLength(2) > 0 ? named->faded(kDisabledOpacity) : *named;
    sheet += QString::fromStdString(styleSheetText(colour));
  }
  // The text after the last reference. When nothing matched, `copied` is still 0 and this copies
  // the whole source.
  sheet += QStringView(source).mid(copied);
  return sheet;
}

QString styleSheet() { return expandColours(styleSheetTemplate()); }

}  // namespace molvar::theme
