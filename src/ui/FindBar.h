// The find bar at the bottom of the window: it searches the rows of the view the user works
// in, or of both sides, as the text is typed, and steps to the next and previous match.
// Searching and counting run in short steps on the event loop (a timer), so the window
// answers while a million rows are searched; typing on, a switch or Esc drops the search
// under way and starts the new one.
#pragma once

#include "FindMatches.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TDiffControl;

class TFindBar : public QWidget
{
    Q_OBJECT
public:
    // Time one step may hold the event loop; a row is searched whole, so a step overruns it
    // by at most one row's search.
    static constexpr std::chrono::milliseconds StepBudget{8};

    TFindBar(TDiffControl *Side1, TDiffControl *Side2, QWidget *Parent);
    ~TFindBar() override;

    // The view the user works in (side 1, side 2 or the merge view); never null.
    std::function<TDiffControl *()> TargetView;
    // A match was shown in a view: its caret stands on the match.
    std::function<void(TDiffControl *)> OnMatchShown;

    // Shows the bar with the keyboard in its text, all of it selected.
    void Open();
    // Hides the bar, drops the search and its marks, and gives the keyboard to the view
    // of the current match (or the view worked in).
    void Close();
    // The next (Forward) or previous match from the current one, or from the caret of the
    // view worked in; opens the bar when there is nothing to find yet.
    void FindNext(bool Forward);
    // The rows of View changed: its matches and the count are made again.
    void RowsChanged(TDiffControl *View);

    // A search or a count is under way.
    bool Busy() const;
    // What the bar shows: the count ("3 of 41") and the notice or error beside it.
    QString CountText() const;
    QString MessageText() const;
    // The current match, in the view that holds it (null: none).
    TDiffControl *MatchView() const;
    TMatchPos Match() const { return fMatch; }

    QLineEdit *edText;
    QCheckBox *cbMatchCase, *cbWholeWords, *cbRegex, *cbBothSides;
    QToolButton *btnPrevious, *btnNext, *btnClose;
    QLabel *lblCount, *lblMessage;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The views searched now, in list order.
    std::vector<TDiffControl *> SearchedViews() const;
    TFindOptions Options() const;
    // Starts over with what the bar holds: a new pattern, views and count, and the search
    // as you type from the origin.
    void Restart(bool Forward = true);
    void OpenSearching(bool Forward);
    void StartScan(TMatchPos From, bool Forward);
    // Where a search starts when no match is current: the caret of the view worked in.
    TMatchPos CaretOrigin() const;
    void Step();
    void ScanEnded();
    void ShowMatch();
    void UpdateCount();
    void SetMessage(const QString &Text, bool Error = false);
    void SetMarks(TFindPatternPtr Pattern);
    void Abandon();

    TDiffControl *fSide1, *fSide2;
    std::vector<TDiffControl *> fViews; // searched by the current pattern
    TFindPatternPtr fPattern;
    TMatchPos fMatch;  // List: index into fViews
    std::unique_ptr<TFindScan> fScan;
    bool fScanForward = true;
    std::unique_ptr<TMatchCount> fCount;
    qint64 fOrdinal = 0;
    QTimer fTimer;
};
