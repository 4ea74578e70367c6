// What the program's window shows: the shell with its dialogs, plugged into the desktop host. This is the
// one place where host, shell and dialogs meet; none of them knows the others.
#pragma once

#include "main/window_content.h"

namespace molvar::app {

// The shell over the host's services, its store in the per-user application-data folder, with the dialog
// host attached.
ContentResult makeProgramContent(HostServices& services);

}  // namespace molvar::app
