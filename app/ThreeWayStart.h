// The part of a three-way merge that comes before any window: the base is read (a base that
// cannot be read ends the program with status 2), and with --auto a merge without
// conflicts is saved at once.
#pragma once

#include "CommandLine.h"
#include "ThreeWayFiles.h"

#include <optional>

// The exit status when the program is done without a window; nothing when the window is
// to open, with Merge the merge it starts from (no regions when LOCAL or REMOTE could not
// be read: the window shows that error). Messages go to standard error.
// Prerequisites: CommandLine.Base is set.
std::optional<int> RunThreeWayStart(const TCommandLine &CommandLine, TThreeWayFiles &Merge);
