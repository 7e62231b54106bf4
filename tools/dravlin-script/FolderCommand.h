// dravlin-script DIR1 DIR2: the comparison of two folders without a window, written as
// `diff -rq DIR1 DIR2` writes it, so scripts can use either and the two can be checked
// against each other on any pair of trees.
#pragma once

// The arguments name two folders last, with only `-x PATTERN` or `--exclude=PATTERN`
// before them.
bool IsFolderCommand(int argc, char **argv);

// Returns the exit status: 0 same, 1 different, 2 trouble (as diff's).
int RunFolders(int argc, char **argv);
