// dravlin-script merge: the three-way merge without a window.
#pragma once

// argv[0] is "merge". Returns the exit status.
int RunMerge(int argc, char **argv);
