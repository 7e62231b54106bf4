// TDiffControl: construction, properties, scrolling and input. Painting and hit-testing
// live in DiffControlPaint.cpp, the focus block and navigation in DiffControlFocus.cpp.
//
// Scrolling model: fVertDelta (top row) and fHorzDelta (pixels) are the truth; the scroll
// bars only mirror them. Every scroll-bar action is turned into one request of VScroll or
// HScroll, which decides the new position and writes it back into the bar.
#include "DiffControl.h"

#include "LxPath.h"
#include "DiffControlAccessible.h"
#include "LineChanges.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>
#include <limits>

namespace {

// Thumb positions of the original scroll requests were 16-bit signed values, so the
// vertical bar is scaled to stay within this many steps.
constexpr int csMaxScrollSteps = 32767;
// angleDelta of one wheel notch.
constexpr int csWheelNotch = 120;
// The horizontal extent is never less than this many average characters.
constexpr int csHorzChars = 256;
// Extents are kept far below the int range that scroll bars and pixel sums use.
constexpr qint64 csMaxExtent = std::numeric_limits<int>::max() / 4;

QStringList LocalFiles(const QMimeData *Mime)
{
    QStringList Files;
    if (!Mime || !Mime->hasUrls())
        return Files;
    for (const QUrl &Url : Mime->urls())
        if (Url.isLocalFile()) // its bytes kept: toLocalFile() would lose those not UTF-8
            Files.append(LxPathFromFileUrl(Url.path(QUrl::FullyEncoded).toLatin1()));
    return Files;
}

} // namespace

TDiffControl::TDiffControl(QWidget *Parent) : QAbstractScrollArea(Parent)
{
    fColors.fill(QColor(0, 0, 0));
    fColor = palette().color(QPalette::Base);

    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent sets every pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setAcceptDrops(true);
    SetCtl3D(true);

    for (QScrollBar *Bar : {verticalScrollBar(), horizontalScrollBar()}) {
        // Without tracking, dragging the thumb only moves the thumb; its release arrives
        // as one SliderMove action, which is the "thumb released" request.
        Bar->setTracking(false);
        Bar->installEventFilter(this);
    }
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            &TDiffControl::VertActionTriggered);
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            &TDiffControl::HorzActionTriggered);
    connect(verticalScrollBar(), &QAbstractSlider::sliderMoved, this,
            [this](int) { VScroll(sbThumbTrack); });

    fRows->OnChange = [this] { LinesChanged(); };
    resize(90, 180);
    ApplyFont();
    InstallDiffControlAccessibility();
}

TDiffControl::~TDiffControl()
{
    if (fWatchesRows)
        fRows->OnChange = nullptr;
}

void TDiffControl::ShowRows(TDiffLines *Rows, bool Watch)
{
    if (!Rows) {
        Rows = &fLines;
        Watch = true;
    }
    if (Rows == fRows && Watch == fWatchesRows)
        return;
    if (fWatchesRows)
        fRows->OnChange = nullptr;
    fRows = Rows;
    fWatchesRows = Watch;
    if (Watch)
        fRows->OnChange = [this] { LinesChanged(); };
    LinesChanged();
}

// --- Properties -------------------------------------------------------------------------

int TDiffControl::GetNumWidth(int MaxLineNum)
{
    int Digits = 1;
    while (MaxLineNum >= 10) {
        MaxLineNum /= 10;
        ++Digits;
    }
    return Digits;
}

void TDiffControl::SetMaxLineNum(int Value)
{
    fNumWidth = GetNumWidth(Value);
    ExtentMayHaveChanged();
}

QColor TDiffControl::GetColor(int Index) const
{
    if (Index < 1 || Index > 15)
        throw EDiffControlError();
    return fColors[size_t(Index)];
}

void TDiffControl::SetColor(int Index, const QColor &NewColor)
{
    if (Index >= 1 && Index <= 15)
        fColors[size_t(Index)] = NewColor;
}

void TDiffControl::SetColor(const QColor &NewColor)
{
    if (NewColor == fColor)
        return;
    fColor = NewColor;
    Repaint();
}

void TDiffControl::SetCtl3D(bool Value)
{
    fCtl3D = Value;
    if (Value) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
}

int TDiffControl::VisibleLines() const
{
    return viewport()->height() / fLineHeight;
}

TDiffGeometry TDiffControl::Geometry() const
{
    TDiffGeometry G;
    G.DigitWidth = fDigitWidth;
    G.NumWidth = fNumWidth;
    G.LineHeight = fLineHeight;
    G.VertDelta = fVertDelta;
    G.HorzDelta = fHorzDelta;
    G.ClientWidth = viewport()->width();
    G.ClientHeight = viewport()->height();
    return G;
}

int TDiffControl::MaxVertDelta() const
{
    return std::max(fRows->Count() - VisibleLines(), 0);
}

// The row of most characters, laid out as painting lays it out, is the first guess of the
// widest; painting at the end of the range finds any wider one on screen (fMeasuredEnd).
qint64 TDiffControl::LongestRowEnd() const
{
    if (fLongestEnd >= 0)
        return fLongestEnd;
    // A change of a few rows of a million leaves the longest row where it was: no search.
    if (fRows->LongestKnown()) {
        fLongestEnd = RowEnd(fRows->LongestString(), fAveCharWidth, MeasureFn());
        return fLongestEnd;
    }
    // LongestLength may stay above the longest row once rows were shortened.
    const qsizetype Longest = fRows->LongestLength();
    int Row = -1;
    qsizetype Most = -1;
    for (int R = 0; R < fRows->Count() && Most < Longest; ++R)
        if (const qsizetype Size = fRows->Text(R).Size(); Size > Most) {
            Most = Size;
            Row = R;
        }
    fLongestEnd = Row < 0 ? 0 : RowEnd(fRows->Strings(Row), fAveCharWidth, MeasureFn());
    return fLongestEnd;
}

int TDiffControl::NeededExtent() const
{
    const qint64 Ave = std::max(fAveCharWidth, 1);
    const qint64 Row = std::max(LongestRowEnd(), fMeasuredEnd);
    // The gutter, the text's left margin, the row and one character of room after its end.
    const qint64 Extent = Geometry().GutterWidth() + TDiffGeometry::LEFTOFFSET + Row + Ave;
    return int(std::min(Extent, csMaxExtent));
}

int TDiffControl::HorzExtent() const
{
    return std::max({csHorzChars * fAveCharWidth, NeededExtent(), fSharedExtent});
}

void TDiffControl::SetSharedExtent(int Extent)
{
    Extent = int(std::clamp<qint64>(Extent, 0, csMaxExtent));
    if (Extent == fSharedExtent)
        return;
    fSharedExtent = Extent;
    UpdateScrollbars();
}

// Called wherever the rows, the font or the gutter change: the scroll bars follow, and the
// owner hears of a new need so that the views that scroll together can share it.
void TDiffControl::ExtentMayHaveChanged()
{
    UpdateScrollbars();
    const int Needed = NeededExtent();
    if (Needed == fNeededExtent)
        return;
    fNeededExtent = Needed;
    if (OnExtentChange)
        OnExtentChange(this);
}

int TDiffControl::MaxHorzDelta() const
{
    return std::max(HorzExtent() - 1 - viewport()->width(), 0);
}

void TDiffControl::SetTopVisibleLine(int TopLine)
{
    if (TopLine == fVertDelta)
        return;
    fVertDelta = std::clamp(TopLine, 0, MaxVertDelta());
    UpdateScrollbars();
    UpdateFocus(true);
    ViewScrolled();
    // Fired even when clamping brought the value back: the followers clamp on their own.
    if (OnScroll)
        OnScroll(this);
}

void TDiffControl::SetHorzScroll(int Value)
{
    if (Value == fHorzDelta)
        return;
    fHorzDelta = std::clamp(Value, 0, MaxHorzDelta());
    Repaint();
    UpdateScrollbars();
}

void TDiffControl::Repaint()
{
    viewport()->update();
}

// --- Metrics and scroll bars ------------------------------------------------------------

void TDiffControl::ApplyFont()
{
    const QFontMetrics Metrics(font());
    fAveCharWidth = Metrics.averageCharWidth();
    fDigitWidth = Metrics.horizontalAdvance(QLatin1Char('0'));
    fAscent = Metrics.ascent();
    fLineHeight = std::max(1, Metrics.height() + std::max(0, Metrics.leading()));
    fMeasuredEnd = 0;
    fLongestEnd = -1;
    fPrefixWidths.clear();
    ExtentMayHaveChanged();
    Repaint();
}

void TDiffControl::SetTabWidth(int Columns)
{
    Columns = std::clamp(Columns, 1, 16);
    if (Columns == fTabWidth)
        return;
    fTabWidth = Columns;
    ApplyFont();
}

void TDiffControl::SetShowWhitespace(bool Value)
{
    if (Value == fShowWhitespace)
        return;
    fShowWhitespace = Value;
    // The marks may be wider than the blanks in a proportional font.
    ApplyFont();
}

void TDiffControl::UpdateScrollbars()
{
    fVertExponent = 0;
    int Steps = fRows->Count() - 1;
    while (Steps >= csMaxScrollSteps) {
        Steps /= 2;
        ++fVertExponent;
    }
    // A page-based bar's last position is range end - page + 1; Qt's maximum is that.
    const int Page = VisibleLines() >> fVertExponent;
    QScrollBar *Vert = verticalScrollBar();
    Vert->setRange(0, std::max(0, Steps - Page + 1));
    Vert->setPageStep(Page);
    Vert->setSingleStep(1);
    Vert->setValue(fVertDelta >> fVertExponent);

    // An extent that shrank (shorter rows, a wider view) takes the offset back with it.
    const int MaxHorz = MaxHorzDelta();
    if (fHorzDelta > MaxHorz) {
        fHorzDelta = MaxHorz;
        Repaint();
    }
    QScrollBar *Horz = horizontalScrollBar();
    Horz->setRange(0, MaxHorz);
    Horz->setPageStep(viewport()->width());
    Horz->setSingleStep(std::max(fAveCharWidth, 1));
    Horz->setValue(fHorzDelta);
}

void TDiffControl::LinesChanged()
{
    if (fLineChanges)
        fLineChanges->RowsChanged();
    ClampFocusToRows();
    fMeasuredEnd = 0;
    fLongestEnd = -1;
    fNumberedRow = fNumberedCount = 0;
    fPrefixWidths.clear();
    ExtentMayHaveChanged();
    Repaint();
    RowsReplaced();
    SelectionRowsChanged();
}

// The bars never move the content by themselves.
void TDiffControl::scrollContentsBy(int, int) {}

// --- Scroll requests --------------------------------------------------------------------

void TDiffControl::VScroll(TScrollCode Code, int Pos)
{
    const int Old = fVertDelta;
    int New = Old;
    switch (Code) {
    case sbLineUp: New = Old - 1; break;
    case sbLineDown: New = Old + 1; break;
    case sbPageUp: New = Old - VisibleLines(); break;
    case sbPageDown: New = Old + VisibleLines(); break;
    case sbThumbPosition: New = Pos << fVertExponent; break;
    // Dragging scrolls only on release.
    case sbThumbTrack:
    case sbTop:
    case sbBottom:
    case sbEndScroll: break;
    }
    MoveVert(Old, New);
}

void TDiffControl::MoveVert(int Old, int New)
{
    New = std::clamp(New, 0, MaxVertDelta());
    if (New != Old) {
        fVertDelta = New;
        verticalScrollBar()->setValue(fVertDelta >> fVertExponent);
        UpdateFocus(New > Old);
        ViewScrolled();
        if (OnScroll)
            OnScroll(this);
        return;
    }
    // A request that cannot move the view at an edge re-picks the block: Up at the top
    // takes the first difference on screen, Down at the bottom the last one.
    if (fVertDelta == 0 || fVertDelta == fRows->Count() - VisibleLines()) {
        if (fUseFocusRect) {
            PickFocus(fVertDelta == 0);
        } else {
            fFocusStart = 0;
            fFocusEnd = 0;
        }
    }
}

void TDiffControl::HScroll(TScrollCode Code, int Pos)
{
    const int Old = fHorzDelta;
    const int PageWidth = viewport()->width() - fAveCharWidth;
    int New = Old;
    switch (Code) {
    case sbLineUp: New = Old - fAveCharWidth; break;
    case sbLineDown: New = Old + fAveCharWidth; break;
    case sbPageUp: New = Old - PageWidth; break;
    case sbPageDown: New = Old + PageWidth; break;
    case sbThumbPosition: New = Pos; break;
    default: break;
    }
    New = std::clamp(New, 0, MaxHorzDelta());
    if (New == Old)
        return;
    fHorzDelta = New;
    horizontalScrollBar()->setValue(fHorzDelta);
    Repaint();
    if (OnScroll)
        OnScroll(this);
}

static TDiffControl::TScrollCode ActionCode(int Action, const QAbstractSlider *Bar)
{
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: return TDiffControl::sbLineDown;
    case QAbstractSlider::SliderSingleStepSub: return TDiffControl::sbLineUp;
    case QAbstractSlider::SliderPageStepAdd: return TDiffControl::sbPageDown;
    case QAbstractSlider::SliderPageStepSub: return TDiffControl::sbPageUp;
    case QAbstractSlider::SliderToMinimum: return TDiffControl::sbTop;
    case QAbstractSlider::SliderToMaximum: return TDiffControl::sbBottom;
    case QAbstractSlider::SliderMove:
        return Bar->isSliderDown() ? TDiffControl::sbThumbTrack : TDiffControl::sbThumbPosition;
    default: return TDiffControl::sbEndScroll;
    }
}

// The slider has moved its own position by the action; put back the one we decided.
void TDiffControl::VertActionTriggered(int Action)
{
    QScrollBar *Bar = verticalScrollBar();
    VScroll(ActionCode(Action, Bar), Bar->sliderPosition());
    Bar->setSliderPosition(fVertDelta >> fVertExponent);
}

void TDiffControl::HorzActionTriggered(int Action)
{
    QScrollBar *Bar = horizontalScrollBar();
    HScroll(ActionCode(Action, Bar), Bar->sliderPosition());
    Bar->setSliderPosition(fHorzDelta);
}

bool TDiffControl::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == verticalScrollBar() || Watched == horizontalScrollBar()) {
        // The wheel over a bar scrolls by notches like the wheel over the rows.
        if (Event->type() == QEvent::Wheel) {
            wheelEvent(static_cast<QWheelEvent *>(Event));
            return true;
        }
        // Every mouse interaction with the vertical bar ends with an end-of-scroll
        // request, after the bar has handled the release (which applies a thumb drag).
        if (Watched == verticalScrollBar() && Event->type() == QEvent::MouseButtonRelease) {
            Watched->event(Event);
            VScroll(sbEndScroll);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(Watched, Event);
}

// --- Input ------------------------------------------------------------------------------

bool TDiffControl::event(QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress && OnKey) {
        auto *Key = static_cast<QKeyEvent *>(Event);
        if (Key->key() == Qt::Key_Tab && Key->modifiers() == Qt::NoModifier && OnKey(this, Key)) {
            Key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(Event);
}

void TDiffControl::keyPressEvent(QKeyEvent *Event)
{
    if (OnKey && OnKey(this, Event)) {
        Event->accept();
        return;
    }
    if (SelectionKey(Event))
        return;
    switch (Event->key()) {
    case Qt::Key_PageUp: VScroll(sbPageUp); break;
    case Qt::Key_PageDown: VScroll(sbPageDown); break;
    case Qt::Key_Home: VScroll(sbThumbPosition, 0); break;
    case Qt::Key_End: MoveVert(fVertDelta, MaxVertDelta()); break;
    case Qt::Key_Up:
        if (!PriorVisibleFocus())
            VScroll(sbLineUp);
        break;
    case Qt::Key_Down:
        if (!NextVisibleFocus())
            VScroll(sbLineDown);
        break;
    case Qt::Key_Left: HScroll(sbLineUp); break;
    case Qt::Key_Right: HScroll(sbLineDown); break;
    default: Event->ignore(); return;
    }
    Event->accept();
}

void TDiffControl::WheelNotch(bool Up, bool Ctrl)
{
    if (Ctrl) {
        VScroll(Up ? sbPageUp : sbPageDown);
        return;
    }
    for (int I = 0; I < csWheelLines; ++I)
        VScroll(Up ? sbLineUp : sbLineDown);
}

void TDiffControl::wheelEvent(QWheelEvent *Event)
{
    const int Delta = Event->angleDelta().y();
    if (Delta == 0) {
        Event->ignore();
        return;
    }
    // Fine-grained wheels and touchpads send parts of a notch; a turn the other way
    // drops what was gathered the first way.
    if (fWheelDelta != 0 && (fWheelDelta > 0) != (Delta > 0))
        fWheelDelta = 0;
    fWheelDelta += Delta;
    const bool Ctrl = Event->modifiers() & Qt::ControlModifier;
    while (std::abs(fWheelDelta) >= csWheelNotch) {
        const bool Up = fWheelDelta > 0;
        fWheelDelta += Up ? -csWheelNotch : csWheelNotch;
        WheelNotch(Up, Ctrl);
    }
    Event->accept();
}

void TDiffControl::mousePressEvent(QMouseEvent *Event)
{
    if (!hasFocus() && (focusPolicy() & Qt::ClickFocus) && window()->isVisible())
        setFocus(Qt::MouseFocusReason);
    // A press that could not bring the focus here is dropped.
    if (!hasFocus()) {
        Event->ignore();
        return;
    }
    Event->accept();
    SelectionPress(Event);
    if (OnMouseDown) {
        const QPoint Pt = Event->position().toPoint();
        OnMouseDown(this, Event->button(), Event->modifiers(), Pt.x(), Pt.y());
    }
}

void TDiffControl::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        fDragging = false;
    Event->accept();
    if (OnMouseUp) {
        const QPoint Pt = Event->position().toPoint();
        OnMouseUp(this, Event->button(), Event->modifiers(), Pt.x(), Pt.y());
    }
}

// Qt sends a double click in place of the second press: report the double click, then
// the press, as the first press of the pair has already been reported.
void TDiffControl::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
    mousePressEvent(Event);
}

void TDiffControl::focusInEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    Repaint();
    FocusGainedForReaders();
}

void TDiffControl::focusOutEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusOutEvent(Event);
    Repaint();
}

void TDiffControl::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollbars();
}

void TDiffControl::changeEvent(QEvent *Event)
{
    QAbstractScrollArea::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        ApplyFont();
}

// --- Dropped files ----------------------------------------------------------------------

// A drop only reads the file, so it is always taken as a copy, whatever the source
// proposes: a source that honours a "move" would delete or relocate the user's file.
// A source that offers no copy gets no drop.
bool TDiffControl::WantsDrop(const QDropEvent *Event) const
{
    return OnDropFiles && (Event->possibleActions() & Qt::CopyAction) &&
           !LocalFiles(Event->mimeData()).isEmpty();
}

static void AcceptAsCopy(QDropEvent *Event)
{
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
}

void TDiffControl::dragEnterEvent(QDragEnterEvent *Event)
{
    if (WantsDrop(Event))
        AcceptAsCopy(Event);
    else
        Event->ignore();
}

void TDiffControl::dragMoveEvent(QDragMoveEvent *Event)
{
    if (WantsDrop(Event))
        AcceptAsCopy(Event);
    else
        Event->ignore();
}

void TDiffControl::dropEvent(QDropEvent *Event)
{
    if (!WantsDrop(Event)) {
        Event->ignore();
        return;
    }
    bool DropHandled = false;
    OnDropFiles(this, LocalFiles(Event->mimeData()), DropHandled);
    if (DropHandled)
        AcceptAsCopy(Event);
    else
        Event->ignore();
}
