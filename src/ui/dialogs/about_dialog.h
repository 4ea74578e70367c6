// The about dialog: the application icon, the product name, its subtitle, the credit line and the
// licence.
#pragma once

#include "ui/dialogs/modal_dialog.h"

namespace molvar {
class AssetTable;
}

namespace molvar::shell {
class DialogServices;
}

namespace molvar::dialogs {

class AboutDialog : public ModalDialog {
  Q_OBJECT

 public:
  AboutDialog(QWidget& window, shell::DialogServices& shell, const AssetTable& assets);
};

// The small line: the version and, each after " · ", the renderer, the physics engine and the toolkit.
QString aboutCredits();

}  // namespace molvar::dialogs
