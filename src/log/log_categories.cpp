#include "log/log_categories.h"

namespace molvar {

Q_LOGGING_CATEGORY(logHost, "molvar.host")
Q_LOGGING_CATEGORY(logShell, "molvar.shell")
Q_LOGGING_CATEGORY(logStore, "molvar.store")
Q_LOGGING_CATEGORY(logRender, "molvar.render")
Q_LOGGING_CATEGORY(logCapture, "molvar.capture")

}  // namespace molvar
