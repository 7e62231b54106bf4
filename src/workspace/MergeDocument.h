// The merge under way, apart from any window: the merged rows (which the merge view shows
// as they are here), the file they are written as, the steps taken on them to undo and
// redo, whether the latest state is saved, and for a three-way merge its blocks, its
// conflicts, LOCAL's, REMOTE's and BASE's rows and the labels of the markers. Every change
// of the merged text goes through one of its steps, so each is recorded once, in one
// history, and the bytes to save are always those of the rows on screen.
#pragma once

#include "DiffLines.h"
#include "MergeHistory.h"
#include "MergeRows.h"
#include "MergeSaveState.h"
#include "ThreeWayBlocks.h"
#include "ThreeWayRows.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class TMergeDocument
{
public:
    // The focus blocks of the views, asked before and after each step so that undoing it
    // puts them back. Unset: every block is none (a document without a window).
    std::function<TMergeFocus()> Focus;

    // The merged rows; a view may show them (they outlive no merge: End clears them).
    TDiffLines &Rows() { return fRows; }
    const TDiffLines &Rows() const { return fRows; }
    bool Active() const { return fActive; }
    bool ThreeWay() const { return fThreeWay; }
    // The side the merge started from (1 or 2): its file is the one written.
    int StartSide() const { return fStartSide; }

    // A two-way merge begins on Rows (built from the sides' rows Side1 and Side2,
    // BuildMergeRows), written as Target; StartFormat is how the start file was read (none:
    // pasted).
    void Begin(int StartSide, const TDiffLines &Rows, const TDiffLines &Side1,
               const TDiffLines &Side2, TMergeTarget Target,
               const std::optional<TTextFormat> &StartFormat);
    // A three-way merge begins on the merge's rows; LOCAL (side 1) is the start file.
    void BeginThreeWay(TThreeWayRows Rows, TMergeTarget Target,
                       const std::optional<TTextFormat> &LocalFormat, const QString &LocalLabel,
                       const QString &RemoteLabel, const QString &BaseLabel);
    // The merge is over: nothing of it is left, rows included.
    void End();

    // --- how it is written ---
    const TMergeTarget &Target() const { return fTarget; }
    // The user chose another encoding (UTF-8 when the start file's cannot store a line).
    void SetCoding(TTextCoding Coding) { fTarget.Coding = Coding; }
    // The format the merged file gets: the target's encoding, the start file's first break
    // (LF when it has none), mixed breaks when the start file had them.
    TTextFormat WrittenFormat() const;
    // The bytes of the merged file as the rows stand, with git's markers around each
    // conflict no step resolved. Throws ECannotEncode as MergedFileBytes does.
    QByteArray Bytes() const;
    // The bytes were written: the state now on screen is saved.
    void Saved();
    // A block was taken over or edited since the merge began or was last saved.
    bool Unsaved() const { return fActive && fSaveState.Unsaved; }
    // The user chose to throw the merged text away: nothing is asked again for it.
    void Discard() { fSaveState.Unsaved = false; }
    // The latest save kept conflicts (with their markers).
    bool SavedWithConflicts() const { return fSavedWithConflicts; }

    // --- steps: each one step of the history, its focus blocks asked before and after ---
    // Rows Start .. Start+Length-1 of Source (a side's rows, row for row with these) taken
    // over; Side says which side Source is (1: LOCAL, 2: REMOTE in a three-way merge).
    // Throws ELxError before anything changes when the rows do not correspond.
    void Take(const TDiffLines &Source, int Start, int Length, int Side);
    // The version of the block of rows Start .. Start+Length-1 that Text (mtBase, mtLocal
    // or mtRemote) has. False, with nothing changed, outside a three-way merge.
    bool TakeVersion(int Text, int Start, int Length);
    // The lines the block editor shows for the block: its rows' texts (a three-way block's
    // fillers are no lines to edit).
    QStringList BlockLines(int Start, int Length) const;
    // The block's rows rewritten with Lines as the editor gives them back. No line is ever
    // dropped: a block given more lines than it has rows grows, and the sides (and the base)
    // gain filler rows at its end, so that all stand row for row; in a three-way merge a
    // block given fewer lines loses the rows that hold a line in no list any more.
    void Edit(int Start, int Length, const QStringList &Lines);
    // Typing in the merged text at row Row, character Column of its text: Erase characters
    // from Column on are replaced by Text, whose LF characters break the line (a filler row
    // typed into becomes a line). A line given more lines than it has rows grows as an edit
    // does. Typing on in one line without a break is one step with the typing before it.
    // Returns where the caret goes (column, row): just after Text.
    QPoint Type(int Row, int Column, int Erase, const QString &Text);
    // Backspace at the start of a line (WithAbove) or Delete at its end: the line and the
    // one above (below) become one. Returns where the caret goes, at the join.
    QPoint Join(int Row, bool WithAbove);
    // A selection of the merged text, from character Column of row Row to character
    // EndColumn of row EndRow (not before it), replaced by Text as one step of its own;
    // filler rows inside it are no lines and go with it. Returns where the caret goes, just
    // after Text.
    QPoint Replace(int Row, int Column, int EndRow, int EndColumn, const QString &Text);
    // Counts the steps, undos and redos that changed how many rows there are: a view of the
    // sides' or the base's rows shows them again when it changes.
    std::uint64_t Layout() const { return fLayout; }
    // Both versions of a three-way block, LOCAL's or REMOTE's first. False, with nothing
    // changed, when the block is none of the merge's or its versions do not fit.
    bool TakeBoth(int Start, int Length, bool LocalFirst);
    bool CanUndo() const { return fHistory.CanUndo(); }
    bool CanRedo() const { return fHistory.CanRedo(); }
    // The step taken back or done again (its rows and focus blocks), or null for none.
    const TMergeStep *Undo();
    const TMergeStep *Redo();
    const TMergeHistory &History() const { return fHistory; }

    // --- the three-way part (empty in a two-way merge) ---
    const std::vector<TThreeWayBlock> &Blocks() const { return fBlocks; }
    const std::vector<TThreeWayBlock> &Conflicts() const { return fConflicts; }
    // The block of exactly these rows; null when none is.
    const TThreeWayBlock *BlockAt(int Start, int Length) const;
    // Whether each conflict is resolved by a step in effect.
    std::vector<bool> Resolved() const;
    int ConflictsLeft() const;
    // The conflict whose rows hold Row; -1 for none.
    int ConflictAt(int Row) const;
    // LOCAL's, REMOTE's and BASE's rows as the merge laid them out (in a two-way merge the
    // sides' rows and no base), row for row with the merged rows: the versions of the
    // conflicts, even once a side shows another text.
    const TDiffLines &LocalRows() const { return fLocal; }
    const TDiffLines &RemoteRows() const { return fRemote; }
    const TDiffLines &BaseRows() const { return fBase; }
    // The same for a view to show, as Rows: only the document's steps change them.
    TDiffLines &LocalRows() { return fLocal; }
    TDiffLines &RemoteRows() { return fRemote; }
    TDiffLines &BaseRows() { return fBase; }
    const QString &LocalLabel() const { return fLocalLabel; }
    const QString &RemoteLabel() const { return fRemoteLabel; }
    const QString &BaseLabel() const { return fBaseLabel; }

private:
    TMergeFocus FocusNow() const { return Focus ? Focus() : TMergeFocus(); }
    void Started(TMergeTarget Target, const std::optional<TTextFormat> &StartFormat);
    // Runs Change on the rows Start .. Start+Length-1 as one step of the history; the
    // conflicts it touches get the colour Resolved (a csThreeWayTook* or csThreeWayEdited).
    void Step(int Start, int Length, int Resolved, const std::function<void()> &Change);
    // After Step was undone or redone (null: nothing was): the blocks as they stood then,
    // and the save state.
    const TMergeStep *Moved(const TMergeStep *Step, bool Undone);

    // The lists that stand row for row with the merged rows.
    std::vector<TDiffLines *> Others();
    // Rows Start .. Start+Length-1 rewritten as Height rows holding Lines, then fillers (or,
    // with Pad, empty lines), as one step; the other lists gain or lose filler rows at the
    // block's end. Typed: numbered on from the line above, and a typing step may go on.
    void Rewrite(int Start, int Length, const QStringList &Lines, int Height, bool Pad, bool Typed,
                 bool Coalesce);
    // The rows the block needs for Lines: every line, and every row where another list
    // holds a line.
    int NeededHeight(int Start, int Length, int Lines);
    int fTypingRow = -1;            // the row typed into by the latest step, while it is
    std::uint64_t fTypingState = 0; // the history's state after it
    // Blocks moved by a step that changed the count of rows (before, after), by step id.
    using TBlockState = std::pair<std::vector<TThreeWayBlock>, std::vector<TThreeWayBlock>>;
    std::map<std::uint64_t, std::pair<TBlockState, TBlockState>> fMovedBlocks;
    std::uint64_t fLayout = 0;

    TDiffLines fRows;
    bool fActive = false;
    bool fThreeWay = false;
    int fStartSide = 1;
    TMergeTarget fTarget;
    bool fStartMixedBreaks = false;
    TMergeHistory fHistory;
    TMergeSaveState fSaveState;
    bool fSavedWithConflicts = false;
    std::vector<TThreeWayBlock> fBlocks, fConflicts;
    TDiffLines fLocal, fRemote, fBase;
    QString fLocalLabel, fRemoteLabel, fBaseLabel;
};
