// The stage's painted images, drawn with QPainter and worn by seeded erasing so that each is the same
// on every run: the floor marking, the wall sign and the decal of painted concrete pieces.
#pragma once

#include <QImage>
#include <QString>

namespace molvar {

QImage floorPaintTexture();
QImage signTexture(const QString& text, const QString& subtitle);
QImage decalTexture(const QString& text);

}  // namespace molvar
