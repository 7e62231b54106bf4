// The part of a three-way merge that comes before any window: the base is read (a base that
// cannot be read ends the program with status 2), and with --auto a merge without
// conflicts is saved at once.
#pragma once

#include "CommandLine.h"

#include <optional>

// The exit status when the program is done without a window; nothing when the window is
// to open. Messages go to standard error.
// Prerequisites: CommandLine.Base is set.
std::optional<int> RunThreeWayStart(const TCommandLine &CommandLine);
