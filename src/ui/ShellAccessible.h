// The window as a screen reader finds it: the views named after what they show, the status
// bar's legend and text and the overview strip readable, and every command within reach of
// the keyboard (the caption bars' buttons join the tab order). Nothing a sighted user sees
// changes.
#pragma once

#include <QString>

class TCaptionBar;
class TDiffControl;
class TLxZurediViveForm;

// Names the window's parts and installs the interfaces of its hand-painted ones; called
// once, when the window's widgets and commands exist.
void MakeShellAccessible(TLxZurediViveForm &Form);

// A side's file name changed: its view describes itself with it, its caption bar reads
// "File 1: NAME".
void NameSideForReaders(TCaptionBar &Bar, TDiffControl &View, int Side, const QString &FileName);

// "Line 4,000 of 1,000,000": where the reader is (the current row of the view that has the
// keyboard focus, else of side 1) in the whole comparison.
QString OverviewPosition(const TLxZurediViveForm &Form);
