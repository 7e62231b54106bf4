// The accessibility layer switched on for a benchmark run, as a screen reader switches it on
// when it starts listening. Offscreen there is no bridge to a reader, so the events go to a
// handler that does what a bridge does first: resolve each event to its interface and read
// that interface's name.
#pragma once

#include <QString>

// Switches the layer on unless a platform bridge (AT-SPI under X11 with a listening reader,
// or QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) already has; says which.
QString SwitchAccessibilityOn();

// Switches the layer off again, unless a platform bridge had it on.
void SwitchAccessibilityOff();

// Events raised and names read since the layer was switched on here (0 under a bridge).
long AccessibleEventsSeen();
