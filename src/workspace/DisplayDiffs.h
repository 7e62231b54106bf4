// Lays a change script out as the rows of the two side views: unchanged pairs, added lines
// opposite fillers, modified pairs, deleted lines opposite fillers. Both lists always get
// the same number of rows, with the same colour index row for row.
#pragma once

#include <QString>
#include <QStringList>

class TDiff;
class TDiffLines;
class TLineStore;

// The script of Diff must have been computed from Lines1 and Lines2 as they are now: one
// that does not fit their line counts raises ELxError (SLxZurediViveScriptMismatch) and
// leaves both lists untouched. Left and Right are cleared and refilled inside one update
// bracket each; their rows view the lines of the two stores (no line is copied).
void DisplayDiffs(const TDiff &Diff, const TLineStore &Lines1, const TLineStore &Lines2,
                  bool ShowDiffOnly, TDiffLines &Left, TDiffLines &Right);

// The option part of the status text: "", "  (Case Ignored)", "  (Blanks Ignored)" or
// "  (Case Ignored, Blanks Ignored)".
QString CompareOptionText(bool IgnoreCase, bool IgnoreBlanks);

extern const QString SLxZurediViveChanges;      // "  Changes: %d %s"
extern const QString SLxZurediViveApprox;       // "Approx. %d%% complete"
extern const QString SLxZurediViveCaseIgnored;  // "Case Ignored"
extern const QString SLxZurediViveBlanksIgnored; // "Blanks Ignored"
extern const QString SLxZurediViveScriptMismatch; // a script laid over other texts
QString ChangesText(int Count, const QString &OptionText);
QString ApproxText(int Percent);
