#include "log/log_categories.h"

namespace molvar {

// Information and above by default; the debug lines (the milestones of a start, a file opened) are
// there for whoever asks for them with "molvar.*.debug=true".
Q_LOGGING_CATEGORY(logHost, "molvar.host", QtInfoMsg)
Q_LOGGING_CATEGORY(logShell, "molvar.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(logStore, "molvar.store", QtInfoMsg)
Q_LOGGING_CATEGORY(logRender, "molvar.render", QtInfoMsg)
Q_LOGGING_CATEGORY(logCapture, "molvar.capture", QtInfoMsg)

}  // namespace molvar
