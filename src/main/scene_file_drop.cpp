/*
 * Scans the dragged URLs in order and judges by name alone, without touching the disk; web links
 * and other files are passed over.
 */
#include "main/scene_file_drop.h"

#include <QMimeData>
#include <QUrl>

namespace molvar {

std::optional<QString> droppedSceneFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return std::nullopt;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) return path;
  }
  return std::nullopt;
}

}  // namespace molvar
