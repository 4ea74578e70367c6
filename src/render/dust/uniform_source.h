// Where transient effects draw their randomness from: uniform numbers in [0, 1).
//
// Dust and chips need not repeat between runs, so the default source is seeded from the system's
// entropy. Tests hand in their own source to make an emission reproducible.
#pragma once

#include <functional>

namespace molvar {

// Each call returns the next uniform number in [0, 1).
using UniformSource = std::function<double()>;

// A fresh source seeded from the system's entropy; two sources give unrelated sequences.
UniformSource unseededUniformSource();

}  // namespace molvar
