// A hook for benchmarks of the whole program: with DRAVLIN_TEST_PAINTED set, the program
// prints one line to standard output once the start the command line asked for (the
// comparison, or the three-way merge) has been painted:
//
//   painted <CLOCK_MONOTONIC ns> <peak RSS kB, VmHWM> <status bar text>
//
// so that a benchmark that started it can tell how long a person waited and what the
// process held at that moment. Unset, it does nothing; set, nothing else changes.
#pragma once

class TLxZurediViveForm;

// Called once the start has been made in Form (its rows are in the views, not painted
// yet): the next paint of the window prints the line.
void ArmPaintProbe(TLxZurediViveForm *Form);
