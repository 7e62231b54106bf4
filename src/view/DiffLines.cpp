// Row list of a difference view: a view per row into the line stores and strings the list
// keeps, and the packed words in a parallel vector. A million rows cost 20 bytes each and
// no string.
#include "DiffLines.h"

#include "LxHugePages.h"

#include <algorithm>

namespace {

quint32 PackWord(quint32 LineNum, quint32 ClrIndex)
{
    if (ClrIndex > 15)
        throw EDiffControlError();
    return (ClrIndex << DIFF_COLOR_SHIFT) | LineNum;
}

} // namespace

TDiffLines::TDiffLines(const TDiffLines &Other)
    : fTexts(Other.fTexts), fWords(Other.fWords), fStores(Other.fStores), fOwned(Other.fOwned),
      fKeptOwned(Other.fKeptOwned), fLongest(Other.fLongest), fLongestText(Other.fLongestText),
      fLongestKnown(Other.fLongestKnown)
{
}

TDiffLines &TDiffLines::operator=(const TDiffLines &Other)
{
    Assign(Other);
    return *this;
}

void TDiffLines::Reserve(int Rows)
{
    fTexts.reserve(Rows);
    fWords.reserve(Rows);
    // The first layout of a million rows spent most of its time on the first touches of
    // these arrays (210 ms, 70 ms with the advice).
    LxAdviseHugePages(fTexts.constData(), size_t(fTexts.capacity()) * sizeof(TLineView));
    LxAdviseHugePages(fWords.constData(), size_t(fWords.capacity()) * sizeof(quint32));
}

void TDiffLines::Detach()
{
    fTexts.detach();
    fWords.detach();
}

void TDiffLines::CheckListIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EDiffListError(Index);
}

namespace {

// Characters that would otherwise draw as nothing, or break the row: C0 controls but the
// tab, DEL, and the line and paragraph separators. Each is shown as one visible symbol, so
// columns stay where they are.
char16_t ShownAs(char16_t C)
{
    if (C < 0x20)
        return C == u'\t' ? C : char16_t(0x2400 + C); // NUL -> U+2400 and so on
    if (C == 0x7F)
        return 0x2421;
    if (C == 0x2028)
        return 0x21B5;
    if (C == 0x2029)
        return 0x00B6;
    return C;
}

bool NeedsSymbols(QStringView Text)
{
    for (QChar C : Text)
        if (ShownAs(C.unicode()) != C.unicode())
            return true;
    return false;
}

bool NeedsSymbols(QLatin1StringView Text)
{
    for (char C : Text)
        if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F)
            return true;
    return false;
}

QString WithSymbols(QString Text)
{
    for (QChar &C : Text)
        C = QChar(ShownAs(C.unicode()));
    return Text;
}

} // namespace

QString TDiffLines::Strings(int Index) const
{
    return StringOf(Text(Index));
}

QString TDiffLines::StringOf(const TLineView &text) const
{
    if (text.IsEmpty())
        return QString();
    // Painting asks for the rows on screen at every paint, and measures kept for a row's
    // characters depend on them staying put; a screen of rows is a few dozen entries.
    constexpr qsizetype csWidenedRows = 1024;
    auto it = fWidened.constFind(text.Data());
    if (it != fWidened.cend() && it->size() == text.Size())
        return *it;
    if (text.IsWide()) {
        const QString raw = QString::fromRawData(
            reinterpret_cast<const QChar *>(text.Wide().utf16()), text.Size());
        // A row of a long text is scanned once, not at every paint.
        if (fPlain.contains(text.Data()))
            return raw;
        if (fWidened.size() + fPlain.size() >= csWidenedRows) {
            fWidened.clear();
    fPlain.clear();
            fPlain.clear();
        }
        if (!NeedsSymbols(text.Wide())) {
            fPlain.insert(text.Data());
            return raw;
        }
        return *fWidened.insert(text.Data(), WithSymbols(text.ToString()));
    }
    if (fWidened.size() + fPlain.size() >= csWidenedRows) {
        fWidened.clear();
        fPlain.clear();
    }
    QString widened = text.ToString();
    if (NeedsSymbols(text.Narrow()))
        widened = WithSymbols(std::move(widened));
    return *fWidened.insert(text.Data(), widened);
}

TLineView TDiffLines::Text(int Index) const
{
    CheckListIndex(Index);
    return fTexts[Index];
}

QStringList TDiffLines::Texts(int Start, int Length) const
{
    const int end = Length < 0 ? Count() : Start + Length;
    QStringList texts;
    for (int i = Start; i < end; ++i)
        texts.append(Text(i).ToString());
    return texts;
}

TDiffLines TDiffLines::Rows(int Start, int Length) const
{
    if (Start < 0 || Length < 0 || qsizetype(Start) + Length > Count())
        throw EDiffListError(Start);
    TDiffLines rows;
    rows.fTexts = fTexts.mid(Start, Length);
    rows.fWords = fWords.mid(Start, Length);
    rows.fStores = fStores;
    rows.fOwned = fOwned;
    rows.fKeptOwned = fKeptOwned;
    for (const TLineView &text : std::as_const(rows.fTexts))
        rows.Note(text);
    return rows;
}

void TDiffLines::KeepOwned(const QList<QString> &Owned)
{
    // A list shared with one kept already has the same buffer: rows put back again and
    // again keep nothing more.
    if (Owned.isEmpty() || Owned.constData() == fOwned.constData())
        return;
    for (const QList<QString> &kept : std::as_const(fKeptOwned))
        if (kept.constData() == Owned.constData())
            return;
    fKeptOwned.push_back(Owned);
}

void TDiffLines::KeepAllOf(const TDiffLines &Source)
{
    if (&Source == this)
        return;
    for (const TLineStore &store : Source.fStores)
        Keep(store);
    KeepOwned(Source.fOwned);
    for (const QList<QString> &owned : Source.fKeptOwned)
        KeepOwned(owned);
}

void TDiffLines::SetRows(int Index, const TDiffLines &Source, int SourceIndex, int Length,
                         bool Words)
{
    if (Length <= 0)
        return;
    CheckListIndex(Index);
    CheckListIndex(Index + Length - 1);
    Source.CheckListIndex(SourceIndex);
    Source.CheckListIndex(SourceIndex + Length - 1);
    KeepAllOf(Source);
    // Written through one pointer each: the lists detach (once) here, not per row.
    TLineView *to = fTexts.data() + Index;
    quint32 *toWords = fWords.data() + Index;
    const TLineView *from = Source.fTexts.constData() + SourceIndex;
    const quint32 *fromWords = Source.fWords.constData() + SourceIndex;
    for (int i = 0; i < Length; ++i) {
        Forget(to[i]);
        to[i] = from[i];
        Note(from[i]);
    }
    for (int i = 0; i < Length; ++i)
        toWords[i] =
            Words ? fromWords[i] : (toWords[i] & DIFF_COLOR_MASK) | (fromWords[i] & DIFF_NUM_MASK);
    Changed();
}

void TDiffLines::ReplaceRows(int Index, int Count, const TDiffLines &Source, int SourceIndex,
                             int Length)
{
    if (Index < 0 || Count < 0 || qsizetype(Index) + Count > fTexts.size())
        throw EDiffListError(Index);
    if (SourceIndex < 0 || Length < 0 || qsizetype(SourceIndex) + Length > Source.fTexts.size())
        throw EDiffListError(SourceIndex);
    KeepAllOf(Source);
    const int common = std::min(Count, Length);
    TLineView *to = fTexts.data() + Index;
    quint32 *toWords = fWords.data() + Index;
    for (int i = 0; i < common; ++i) {
        Forget(to[i]);
        to[i] = Source.fTexts[SourceIndex + i];
        toWords[i] = Source.fWords[SourceIndex + i];
        Note(to[i]);
    }
    // The rest in one move of the rows below, however many are added or taken away.
    if (Count > Length) {
        for (int i = Index + common; i < Index + Count; ++i)
            Forget(fTexts[i]);
        fTexts.remove(Index + common, Count - Length);
        fWords.remove(Index + common, Count - Length);
    } else if (Length > Count) {
        fTexts.insert(Index + common, Length - Count, TLineView());
        fWords.insert(Index + common, Length - Count, 0u);
        for (int i = common; i < Length; ++i) {
            fTexts[Index + i] = Source.fTexts[SourceIndex + i];
            fWords[Index + i] = Source.fWords[SourceIndex + i];
            Note(fTexts[Index + i]);
        }
    }
    Changed();
}

TLineView TDiffLines::Own(const QString &S)
{
    if (S.isEmpty())
        return {};
    // A string without a heap block of its own (a literal, or raw data someone else owns)
    // is copied, so that the view never outlives its characters.
    fOwned.push_back(S.data_ptr().isMutable() ? S : QString(S.constData(), S.size()));
    return QStringView(fOwned.constLast());
}

void TDiffLines::Keep(const TLineStore &Store)
{
    // Rows come in long runs from one store, so the last one kept is nearly always it.
    if (!fStores.isEmpty() && fStores.constLast().SharesWith(Store))
        return;
    for (const TLineStore &kept : fStores)
        if (kept.SharesWith(Store))
            return;
    fStores.push_back(Store);
}

void TDiffLines::SetString(int Index, const QString &S)
{
    CheckListIndex(Index);
    Forget(fTexts[Index]);
    fTexts[Index] = Own(S);
    Note(fTexts[Index]);
    Changed();
}

void TDiffLines::SetText(int Index, const TDiffLines &Source, int SourceIndex)
{
    CheckListIndex(Index);
    const TLineView text = Source.Text(SourceIndex);
    TLineView kept;
    for (const TLineStore &store : Source.fStores) {
        if (store.Holds(text)) {
            Keep(store);
            kept = text;
            break;
        }
    }
    if (!text.IsEmpty() && kept.IsEmpty())
        kept = Own(text.ToString());
    // An empty line keeps where it lies, so that the saved text still knows it for the
    // line of its file (and the break that ended it); its characters are never read.
    if (text.IsEmpty())
        kept = text;
    Forget(fTexts[Index]);
    fTexts[Index] = kept;
    Note(kept);
    Changed();
}

int TDiffLines::AddLineInfo(const QString &S, quint32 LineNum, quint32 ClrIndex)
{
    const quint32 Word = PackWord(LineNum, ClrIndex);
    fTexts.push_back(Own(S));
    fWords.push_back(Word);
    Note(fTexts.constLast());
    Changed();
    return Count() - 1;
}

int TDiffLines::AddLineInfo(const TLineStore &Store, qsizetype Line, quint32 LineNum,
                            quint32 ClrIndex)
{
    const quint32 Word = PackWord(LineNum, ClrIndex);
    Keep(Store);
    const TLineView Text = Store.Line(Line);
    fTexts.push_back(Text);
    fWords.push_back(Word);
    Note(Text);
    Changed();
    return Count() - 1;
}

void TDiffLines::InsertLineInfo(int Index, const QString &S, quint32 LineNum, quint32 ClrIndex)
{
    const quint32 Word = PackWord(LineNum, ClrIndex);
    if (Index < 0 || Index > Count())
        throw EDiffListError(Index);
    fTexts.insert(Index, Own(S));
    fWords.insert(Index, Word);
    Note(fTexts[Index]);
    Changed();
}

int TDiffLines::Add(const QString &S)
{
    return AddLineInfo(S, 0, 0);
}

void TDiffLines::Delete(int Index)
{
    CheckListIndex(Index);
    Forget(fTexts[Index]);
    fTexts.remove(Index);
    fWords.remove(Index);
    Changed();
}

void TDiffLines::ClearRows()
{
    fTexts.clear();
    fWords.clear();
    fStores.clear();
    fOwned.clear();
    fKeptOwned.clear();
    fWidened.clear();
    fLongest = 0;
    fLongestKnown = false;
}

void TDiffLines::Clear()
{
    ClearRows();
    Changed();
}

void TDiffLines::CheckRow(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EDiffControlError();
}

int TDiffLines::GetClrIndex(int Index) const
{
    CheckRow(Index);
    return int(fWords[Index] >> DIFF_COLOR_SHIFT);
}

void TDiffLines::SetClrIndex(int Index, int NewClrIndex)
{
    CheckRow(Index);
    quint32 &W = fWords[Index];
    W = (W & DIFF_NUM_MASK) | (quint32(NewClrIndex) << DIFF_COLOR_SHIFT);
    Changed();
}

int TDiffLines::GetLineNum(int Index) const
{
    CheckRow(Index);
    return int(fWords[Index] & DIFF_NUM_MASK);
}

void TDiffLines::SetLineNum(int Index, quint32 NewLineNum)
{
    CheckRow(Index);
    quint32 &W = fWords[Index];
    // Not masked: a number wider than 28 bits would spill into the colour, which the
    // caller rules out (texts are far shorter than 2^28 lines).
    W = (W & DIFF_COLOR_MASK) | NewLineNum;
    Changed();
}

quint32 TDiffLines::Word(int Index) const
{
    CheckRow(Index);
    return fWords[Index];
}

void TDiffLines::SetWord(int Index, quint32 Word)
{
    CheckRow(Index);
    fWords[Index] = Word;
    Changed();
}

void TDiffLines::Assign(const TDiffLines &Other)
{
    if (&Other != this) {
        fTexts = Other.fTexts;
        fWords = Other.fWords;
        fStores = Other.fStores;
        fOwned = Other.fOwned;
        fKeptOwned = Other.fKeptOwned;
        fWidened.clear(); // keys of stores this list may no longer hold
        fPlain.clear();
        fLongest = Other.fLongest;
        fLongestText = Other.fLongestText;
        fLongestKnown = Other.fLongestKnown;
    }
    Changed();
}

void TDiffLines::Assign(const QStringList &Lines)
{
    ClearRows();
    fTexts.reserve(Lines.size());
    for (const QString &line : Lines) {
        fTexts.push_back(Own(line));
        Note(fTexts.constLast());
    }
    fWords.fill(0u, Lines.size());
    Changed();
}

void TDiffLines::Assign(const TLineStore &Lines)
{
    ClearRows();
    Reserve(int(Lines.Count()));
    if (!Lines.IsEmpty())
        fStores.push_back(Lines);
    for (qsizetype i = 0; i < Lines.Count(); ++i) {
        fTexts.push_back(Lines.Line(i));
        Note(fTexts.constLast());
    }
    fWords.fill(0u, Lines.Count());
    Changed();
}

void TDiffLines::EndUpdate()
{
    if (fUpdateCount <= 0)
        return;
    if (--fUpdateCount == 0 && OnChange)
        OnChange();
}

void TDiffLines::Changed()
{
    if (fUpdateCount == 0 && OnChange)
        OnChange();
}
