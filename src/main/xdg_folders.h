// The XDG folder variables, read as the freedesktop base-directory rules read them.
#pragma once

namespace molvar {

// Those rules call a relative path in an XDG_* variable invalid and to be ignored;
// Qt would take it against the working folder. Unsets such variables (and drops relative entries from the
// XDG_*_DIRS lists) before anything reads them, so the program's folders are the defaults.
void dropRelativeXdgPaths();

}  // namespace molvar
