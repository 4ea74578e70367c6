// The program's logging categories, one per concern, so that QT_LOGGING_RULES picks what a run reports
// ("molvar.store.info=false", "molvar.*.debug=true"). The plain-C++ core writes no log of its own; what it
// reports comes back to the Qt side as results and is logged here.
#pragma once

#include <QLoggingCategory>

namespace molvar {

Q_DECLARE_LOGGING_CATEGORY(logHost)     // "molvar.host": the window, its state file, later starts
Q_DECLARE_LOGGING_CATEGORY(logShell)    // "molvar.shell": start-up and the window operations
Q_DECLARE_LOGGING_CATEGORY(logStore)    // "molvar.store": saves, the draft, preferences, scene files
Q_DECLARE_LOGGING_CATEGORY(logRender)   // "molvar.render": the 3D view
Q_DECLARE_LOGGING_CATEGORY(logCapture)  // "molvar.capture": pictures and clips

}  // namespace molvar
