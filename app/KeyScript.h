// A hook for tests of the whole program: with DRAVLIN_TEST_KEYS set to keys such as
// "Tab Down Ctrl+M Ctrl+S Ctrl+F4" (separated by blanks), the program types them itself,
// one each time it falls idle with no work under way off its thread (no hourglass), into
// whatever widget holds the focus, dialogs included, as a person at the keyboard would.
// Unset, it does nothing.
#pragma once

class QWidget;
class TLxZurediViveForm;

// Window receives the keys while no widget has the focus.
void StartKeyScript(QWidget *Window);

// With DRAVLIN_TEST_PUMP_KEYS set (keys as above), the keys are typed while the window
// compares instead: one at each pump of its comparison engine, from the first on, as a
// person's keys reach a window whose comparison is under way. Unset, it does nothing.
void StartPumpKeys(TLxZurediViveForm *Form);
