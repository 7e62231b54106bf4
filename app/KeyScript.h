// A hook for tests of the whole program: with DRAVLIN_TEST_KEYS set to keys such as
// "Tab Down Ctrl+M Ctrl+S Ctrl+F4" (separated by blanks), the program types them itself,
// one each time it falls idle, into whatever widget holds the focus, dialogs included, as
// a person at the keyboard would. Unset, it does nothing.
#pragma once

class QWidget;

// Window receives the keys while no widget has the focus.
void StartKeyScript(QWidget *Window);
