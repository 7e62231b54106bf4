// A three-way merge started from the command line. Before any window: the base is read (a
// base that cannot be read ends the program with status 2), and with --auto a merge
// without conflicts is saved at once. In the window: the merge is made on a worker while
// the window paints, and the window starts from it.
#pragma once

#include "CommandLine.h"
#include "ThreeWayFiles.h"

#include <optional>

class TLxZurediViveForm;

// The exit status when the program is done without a window; nothing when the window is
// to open, with Merge what StartThreeWayInWindow needs: with --auto the whole merge (it
// has conflicts, or a line of REMOTE cannot be stored in LOCAL's encoding and the window
// is to ask), else only the base, read. Messages go to standard error.
// Prerequisites: CommandLine.Base is set.
std::optional<int> RunThreeWayStart(const TCommandLine &CommandLine, TThreeWayFiles &Merge);

// Completes Merge where RunThreeWayStart left it and starts the form's three-way merge from
// it. The reading and merging run off the window's thread, the window refusing input
// meanwhile; a window closed in that time is left closed.
void StartThreeWayInWindow(TLxZurediViveForm &Form, const TCommandLine &CommandLine,
                           TThreeWayFiles &Merge);
