// The fixed tables that physics, rendering, dust and sound read per material and per shape.
#pragma once

#include <optional>
#include <string_view>

#include "scene/types.h"

namespace molvar {

struct MaterialProperties {
  double density;                   // mass per cubic metre of collider volume
  double friction;                  // combined with the other collider's by their average
  double rebound;                   // restitution, combined likewise
  std::optional<double> threshold;  // least impact power that splits a breakable piece; metal never splits
  std::string_view dust;            // sRGB colour of the dust impacts raise
  std::string_view tint;            // sRGB base colour of the surface

  LinearColor dustColor() const;
  LinearColor tintColor() const;
};

struct ShapeDefaults {
  Vec3 size;
  Material material;
};

const MaterialProperties& materialTable(Material material);
const ShapeDefaults& shapeDefaults(Shape shape);

// The colour a paint puts in place of the material's tint.
std::string_view styleColor(Style style);

}  // namespace molvar
