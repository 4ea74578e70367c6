// `take render`, which draws, is served only where the build has a GL stage; `take` asks here for it.
#pragma once

#include <functional>
#include <iosfwd>

#include "command.h"
#include "takes/take.h"

namespace molvar::cli {

using TakeRenderer = std::function<int(const CommandLine& line, const Take& take, std::ostream& out)>;

// Empty where nothing draws.
TakeRenderer& takeRenderer();

}  // namespace molvar::cli
