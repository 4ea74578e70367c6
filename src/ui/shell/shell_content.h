// The interface the host puts into the window `main`: the AppShell over the host's services, with the
// store in the per-user application-data folder.
#pragma once

#include "main/window_content.h"

namespace molvar::shell {

ContentResult makeShellContent(HostServices& services);

}  // namespace molvar::shell
