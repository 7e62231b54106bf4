// TDiffControl: the custom-drawn, focusable view of one side's annotated rows. It scrolls
// by whole rows and by pixels, marks a focus block, steps between differences and reports
// scrolls, presses and dropped files through its events; it makes no merge decisions.
#pragma once

#include "DiffGeometry.h"
#include "DiffLines.h"
#include "DiffRowLayout.h"
#include "FindMatches.h"
#include "RowSelection.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QPair>
#include <array>
#include <functional>

class QPainter;
class QDropEvent;
class QTextLayout;
class QTextLine;
class TLineChanges;

// Rows of context kept above a difference that navigation scrolls to.
constexpr int csDiffTopLines = 3;
// Rows moved by one wheel notch.
constexpr int csWheelLines = 3;

class TDiffControl;

using TNotifyEvent = std::function<void(TDiffControl *Sender)>;
using TMouseEvent = std::function<void(TDiffControl *Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, int X, int Y)>;
// Files: the local paths dropped, in drop order. Set DropHandled when the drop was taken.
using TDropFilesEvent =
    std::function<void(TDiffControl *Sender, const QStringList &Files, bool &DropHandled)>;

class TDiffControl : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Scroll-bar requests, as the scroll bars, keys and wheel produce them.
    enum TScrollCode {
        sbLineUp,
        sbLineDown,
        sbPageUp,
        sbPageDown,
        sbThumbPosition,
        sbThumbTrack,
        sbTop,
        sbBottom,
        sbEndScroll
    };

    explicit TDiffControl(QWidget *Parent = nullptr);
    ~TDiffControl() override;

    // Events: an unset (empty) event is not called. X, Y are client (viewport) pixels.
    TNotifyEvent OnScroll;   // after the view scrolled (not after HorzScroll writes)
    TMouseEvent OnMouseDown; // after the press took the keyboard focus
    TMouseEvent OnMouseUp;
    TNotifyEvent OnDblClick;        // left double click; followed by its OnMouseDown
    TDropFilesEvent OnDropFiles;    // drops are accepted only while this is set
    TNotifyEvent OnCurrentRowMoved; // after CurrentRow moved, or its rows were replaced
    TNotifyEvent OnExtentChange;    // NeededExtent changed
    TNotifyEvent OnCaretMoved;      // the caret or the selection moved, or the rows changed
    TNotifyEvent OnRowsChanged;     // the rows changed (after the view has followed them)
    // Every key pressed in the view, before the view's own keys; true: the key was taken.
    std::function<bool(TDiffControl *Sender, QKeyEvent *Event)> OnKey;

    // The rows shown: the view's own, or rows another object keeps (ShowRows).
    TDiffLines &Lines() { return *fRows; }
    const TDiffLines &Lines() const { return *fRows; }
    // Shows Rows, which the caller keeps alive while they are shown, in place of the
    // rows shown now; null: the view's own rows again. With Watch the view follows their
    // changes itself; a list has one change handler, so a second view of the same list is
    // told of them by whoever changes it (RowsChanged).
    void ShowRows(TDiffLines *Rows, bool Watch = true);
    bool ShowsOwnRows() const { return fRows == &fLines; }
    // The view's own rows, shown or not; changing them while other rows are shown tells
    // the view nothing.
    TDiffLines &OwnRows() { return fLines; }
    // The rows shown were changed where the view does not watch them.
    void RowsChanged() { LinesChanged(); }

    bool UseFocusRect() const { return fUseFocusRect; }
    void SetUseFocusRect(bool Value) { fUseFocusRect = Value; }
    // Highest line number the gutter must show; sets its digit count, no repaint.
    void SetMaxLineNum(int Value);
    static int GetNumWidth(int MaxLineNum);

    // Background of rows with ColorIndex c (1..15). GetColor raises EDiffControlError
    // for other indexes; SetColor ignores them and does not repaint.
    QColor GetColor(int Index) const;
    void SetColor(int Index, const QColor &NewColor);
    // Background of unchanged rows and of the space around them (the view's Color).
    QColor Color() const { return fColor; }
    void SetColor(const QColor &NewColor);

    // Marks the changed characters of modified pairs as Changes finds them for side Side
    // (1 or 2); null: none (the merge view never has them). Changes must outlive the view
    // or be taken away first; the view tells it when its rows change.
    void SetLineChanges(TLineChanges *Changes, int Side);

    // Tab stops every TabWidth columns of the font's average character width (1 to 16;
    // others are clamped).
    int TabWidth() const { return fTabWidth; }
    void SetTabWidth(int Columns);
    // Spaces and tabs drawn as visible marks (a middle dot, an arrow).
    bool ShowWhitespace() const { return fShowWhitespace; }
    void SetShowWhitespace(bool Value);

    bool Ctl3D() const { return fCtl3D; }
    void SetCtl3D(bool Value);

    int LineHeight() const { return fLineHeight; }
    int AveCharWidth() const { return fAveCharWidth; }
    int TopVisibleLine() const { return fVertDelta; }
    void SetTopVisibleLine(int TopLine);
    int HorzScroll() const { return fHorzDelta; }
    void SetHorzScroll(int Value);
    // Horizontal extent in pixels: the horizontal range plus the client width. It covers
    // the larger of the extent this view needs, the shared one and 256 average characters.
    int HorzExtent() const;
    // What this view needs to bring the end of its widest row into view: gutter, margin
    // and the row, as wide as its characters at the average width or as painting found it.
    int NeededExtent() const;
    // The extent of the views that scroll together, so that they stay in step.
    void SetSharedExtent(int Extent);
    int VisibleLines() const;
    int VertExponent() const { return fVertExponent; }

    // Focus block: the half-open rows FocusStart .. FocusStart + FocusLength.
    int FocusStart() const { return fFocusStart; }
    void SetFocusStart(int FocusStart);
    int FocusLength() const { return fFocusEnd - fFocusStart; }
    void KillFocus();
    bool GotoNextDiff();
    bool GotoPrioDiff();
    // The row a screen reader is on (DiffControlAccessible.cpp): while focus blocks are on,
    // the first row of the focus block; otherwise the first row of the difference last
    // reached by GotoNextDiff or GotoPrioDiff, or the top row once the view scrolled. -1
    // without rows. Nothing on screen shows it.
    int CurrentRow() const;

    // Caret and row selection (DiffControlSelection.cpp). A click puts the caret on a row
    // and column; a drag, Shift+click or Shift+Up/Down/PgUp/PgDn selects whole rows from
    // the anchor to the caret. Neither touches the focus block.
    const TRowSelection &Selection() const { return fSelection; }
    // Moves the caret (clamped to the rows); Extend selects from the anchor.
    void SetCaret(int Row, int Column, bool Extend = false);
    // A view that selects characters (an editor's text) selects from the anchor's column
    // on its row to the caret's, and paints and copies those characters alone.
    void SetSelectsCharacters(bool On);
    bool SelectsCharacters() const { return fSelectsCharacters; }
    // The characters selected, as (column, row) of the first and of the one just past the
    // last. False when the view selects rows or nothing is selected.
    bool SelectedChars(QPoint &From, QPoint &To) const;
    // How the rows are numbered as lines of the view's text.
    TLineNumbering LineNumbering() const { return fLineNumbering; }
    void SetLineNumbering(TLineNumbering Value) { fLineNumbering = Value; }
    // Line of the view's text at the caret: 0 on a filler row, -1 without rows.
    int CaretLine() const;
    // Rows above Row that hold a line: Row's line in a merged text, less one.
    int NumberedRowsBefore(int Row) const;
    // The lines of the selected rows (or of the caret's row when none are), LF between
    // them, filler rows left out.
    QString SelectedText() const;
    // Brings Row into view, in the middle of the screen when it was off screen, and the
    // characters Start .. Start+Length of it when they lie beyond the left or right edge.
    void ShowRange(int Row, int Start, int Length);

    // Find: every match of Pattern on screen is marked; the current match (Row -1: none)
    // stands out. Null: no marks.
    void SetFindPattern(TFindPatternPtr Pattern);
    void SetCurrentMatch(int Row, int Start, int Length);

    // Client point to (column, row): Y a row index, X a character column.
    QPoint ClientPtToTextPoint(QPoint Pt) const;
    // The geometry painting and hit-testing use right now.
    TDiffGeometry Geometry() const;

    // Scroll requests (the scroll bars, keys and wheel come through here).
    void VScroll(TScrollCode Code, int Pos = 0);
    void HScroll(TScrollCode Code, int Pos = 0);

    // Caret x offsets of Text in the view's font, laid out as rows are drawn: entries
    // 0..length-1 for each character, entry length the whole width. False when the width
    // is 0.
    bool GetCharOffsets(const QString &Text, std::vector<int> &Offsets) const;
    // The part of a row's text that is laid out for painting and hit-testing at the
    // current offset.
    TRowLayout RowLayout(const QString &Text) const;
    // Widths of runs of a row's text in the view's font, those of long prefixes and tails
    // kept until the rows or the font change.
    TMeasure MeasureFn() const;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // Tab reaches OnKey before it moves the keyboard to the next widget.
    bool event(QEvent *Event) override;

private:
    void ApplyFont();
    void UpdateScrollbars();
    void LinesChanged();
    void MoveVert(int Old, int New);
    void VertActionTriggered(int Action);
    void HorzActionTriggered(int Action);
    void WheelNotch(bool Up, bool Ctrl);
    int MaxVertDelta() const;
    int MaxHorzDelta() const;
    qint64 LongestRowEnd() const;
    void ExtentMayHaveChanged();
    void Repaint();
    bool WantsDrop(const QDropEvent *Event) const;

    // Focus block internals.
    void UpdateFocus(bool FromTop);
    void PickFocus(bool FromTop);
    bool NextVisibleFocus();
    bool PriorVisibleFocus();
    void ClampFocusToRows();
    // The first row of the next difference after Row's run, or Count when there is none.
    // Prerequisites: 0 <= Row < Count.
    int NextDifferenceRow(int Row) const;
    // The first row of the difference before Row's run (an unchanged Row stands alone), or
    // -1 when there is none. Prerequisites: 0 <= Row < Count.
    int PriorDifferenceRow(int Row) const;
    // The start of the difference Row lies in, or else of the next (previous) one; Count
    // (-1) for none.
    int DifferenceAtOrAfter(int Row) const;
    int DifferenceAtOrBefore(int Row) const;
    // The first row of the difference Row lies in; -1 when Row is an unchanged row.
    int DifferenceStartAt(int Row) const;
    // Makes Row the focus block (when on) and the current row, and scrolls it into view
    // with csDiffTopLines rows of context.
    void ReachDifference(int Row);

    // The current row and what screen readers are told of it (DiffControlAccessible.cpp).
    void ViewScrolled();
    void ReachOnScreen(bool Next);
    void CurrentRowMoved();
    void AnnounceCurrentRow(); // tells screen readers of CurrentRow, now
    void RowsReplaced();
    void FocusGainedForReaders();

    // Selection and find marks (DiffControlSelection.cpp).
    bool SelectionKey(QKeyEvent *Event);
    void SelectionPress(QMouseEvent *Event);
    void SelectionRowsChanged();
    void CaretMoved();
    // Caret row and column under a client point, the row clamped to the rows.
    QPoint CaretAt(QPoint Pt) const;
    // Under the text of a row: the selection's tint and the find marks.
    // BandColor: the row's colour; TextColor: its text's.
    void PaintRowMarks(QPainter &P, int Row, const QString &Text, int Left, const QRect &Band,
                       const QColor &BandColor, const QColor &TextColor) const;

    // Painting layers.
    struct TPaintContext;
    void PaintFrame(QPainter &P, const TPaintContext &C) const;
    // RowEnds: when set, gets the furthest end of the painted rows, as far as measured.
    void PaintRows(QPainter &P, const TPaintContext &C, int First, int End,
                   qint64 *RowEnds = nullptr) const;
    qint64 TextWidth(const QString &Text, qsizetype Start, qsizetype Length) const;
    // Lays Layout's text out as one line without wrapping, with the view's tab stops and
    // whitespace marks, as rows are drawn. The line is invalid when the text cannot be
    // laid out.
    QTextLine LayOutAsOneRun(QTextLayout &Layout) const;
    // Draws Text with its baseline's left end at Origin, laid out as LayOutAsOneRun does.
    void DrawRun(QPainter &P, QPoint Origin, const QString &Text) const;
    int ColumnAt(const QString &Text, int X) const;
    void PaintFocusRect(QPainter &P, const TPaintContext &C) const;
    // Under the text of a modified row: its changed characters on a darker band. Text is
    // the row's text, drawn whole from x = Left.
    void PaintChangedChars(QPainter &P, int Row, const QString &Text, int Left, int Top,
                           const QColor &TextColor) const;

    TDiffLines fLines;
    TDiffLines *fRows = &fLines;
    bool fWatchesRows = true;
    // NumberedRowsBefore(fNumberedRow) as last counted; painting asks near it again.
    mutable int fNumberedRow = 0, fNumberedCount = 0;
    int fAveCharWidth = 0;
    int fDigitWidth = 0;
    int fAscent = 0;
    int fLineHeight = 10;
    int fVertDelta = 0;
    int fHorzDelta = 0;
    int fVertExponent = 0;
    int fNumWidth = 1;
    bool fUseFocusRect = false;
    int fFocusStart = 0;
    int fFocusEnd = 0;
    std::array<QColor, 16> fColors;
    QColor fColor;
    bool fCtl3D = true;
    int fTabWidth = 8;
    bool fShowWhitespace = false;
    int fWheelDelta = 0;      // angleDelta gathered towards the next notch
    int fReachedRow = -1;     // the difference navigation last reached; -1 once scrolled
    int fAnnouncedRow = -1;   // the current row screen readers were last told of
    bool fNavigating = false; // scrolling to a reached difference
    bool fRowsResetPending = false;
    bool fAnnouncePending = false;
    int fSharedExtent = 0;
    int fNeededExtent = 0;           // last value reported through OnExtentChange
    qint64 fMeasuredEnd = 0;         // furthest row end painting found, text pixels
    mutable qint64 fLongestEnd = -1; // where the row of most characters ends; -1: unknown
    // Widths of long rows' exact prefixes and tails, which do not change with the offset:
    // (text storage at the run's start, length) -> pixels. Emptied whenever the rows or
    // the font change.
    mutable QHash<QPair<const void *, qsizetype>, qint64> fPrefixWidths;
    TLineChanges *fLineChanges = nullptr;
    int fLineChangesSide = 0;
    TRowSelection fSelection;
    TLineNumbering fLineNumbering = TLineNumbering::SideText;
    bool fDragging = false; // the left button went down in the rows and is held
    bool fSelectsCharacters = false;
    int fAnchorColumn = 0; // the column on the anchor's row a character selection runs from
    // Where column Column of Text lies, in text pixels, as painting lays the row out.
    qint64 ColumnX(const QString &Text, int Column) const;
    TFindPatternPtr fFindPattern;
    TMatchPos fCurrentMatch; // List unused: the match is in this view
};
