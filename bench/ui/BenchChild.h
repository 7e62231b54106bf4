// Helpers of the big-text window benchmark that run outside the measured process: the
// generator of the text pair (so its memory never counts in the window's peak) and child
// processes timed with the kernel's own accounting.
#pragma once

#include <string>
#include <vector>

// Writes a generated source-like text of `lines` lines to file1 and a copy with `percent`
// of its lines changed (runs of 1 to 5) to file2. Lines are widened to about 50 bytes
// (source at two more levels of indentation with trailing comments); equal lines stay
// equal and different lines stay different, so the difference is the generator's own.
bool WriteWidePair(int lines, double percent, const std::string &file1,
                   const std::string &file2, unsigned seed);

struct ChildRun {
    bool started = false;
    int exitCode = -1;  // -1: ended by a signal
    double wallMs = 0;
    double cpuMs = 0;   // user + system, the child's and what it waited for
    long maxRssKb = 0;  // the child's own peak, from wait4
};

// Runs argv[0] (searched in PATH) with its output thrown away and waits for it; the peak
// memory comes from /usr/bin/time where it is installed.
ChildRun RunChild(const std::vector<std::string> &argv);

// A run of the program from its process start to its first paint of the result, told by
// its test hook (DRAVLIN_TEST_PAINTED, app/PaintProbe.h).
struct PaintedRun {
    bool painted = false;
    double toPaintedMs = 0; // from just before the process was started
    long peakKb = 0;        // the process' own peak at that moment
    std::string status;     // the status bar's text then
};

// Starts argv (argv[0] a path) offscreen unless QT_QPA_PLATFORM says otherwise, with its
// settings, runtime and cache folders under Home (an empty store, as on a first run, so
// nobody's own settings or recent files are read or changed), waits for the painted line
// and ends the process. Nothing painted within TimeoutS seconds: painted stays false.
PaintedRun RunUntilPainted(const std::vector<std::string> &argv, const std::string &Home,
                           int TimeoutS = 300);
