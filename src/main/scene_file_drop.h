// What a drag onto the window carries that Molvar can open: the first local file named like a scene file
// (ending in ".json", as "NAME.molvar.json" does). Anything else is refused while it is still being
// dragged, so the pointer shows that it cannot be dropped.
#pragma once

#include <optional>

#include <QString>

class QMimeData;

namespace molvar {

std::optional<QString> droppedSceneFile(const QMimeData* data);

}  // namespace molvar
