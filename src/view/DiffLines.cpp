// Row list of a difference view: texts in a QStringList (implicitly shared with the
// source lists) and the packed words in a parallel vector.
#include "DiffLines.h"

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
    : fTexts(Other.fTexts), fWords(Other.fWords), fLongest(Other.fLongest)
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
    fWords.reserve(size_t(Rows));
}

const QString &TDiffLines::Strings(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EDiffListError(Index);
    return fTexts.at(Index);
}

void TDiffLines::SetString(int Index, const QString &S)
{
    if (Index < 0 || Index >= Count())
        throw EDiffListError(Index);
    fTexts[Index] = S;
    fLongest = std::max(fLongest, S.size());
    Changed();
}

int TDiffLines::AddLineInfo(const QString &S, quint32 LineNum, quint32 ClrIndex)
{
    const quint32 Word = PackWord(LineNum, ClrIndex);
    fTexts.append(S);
    fWords.push_back(Word);
    fLongest = std::max(fLongest, S.size());
    Changed();
    return Count() - 1;
}

void TDiffLines::InsertLineInfo(int Index, const QString &S, quint32 LineNum, quint32 ClrIndex)
{
    const quint32 Word = PackWord(LineNum, ClrIndex);
    if (Index < 0 || Index > Count())
        throw EDiffListError(Index);
    fTexts.insert(Index, S);
    fWords.insert(fWords.begin() + Index, Word);
    fLongest = std::max(fLongest, S.size());
    Changed();
}

int TDiffLines::Add(const QString &S)
{
    return AddLineInfo(S, 0, 0);
}

void TDiffLines::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EDiffListError(Index);
    fTexts.removeAt(Index);
    fWords.erase(fWords.begin() + Index);
    Changed();
}

void TDiffLines::Clear()
{
    fTexts.clear();
    fWords.clear();
    fLongest = 0;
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
    return int(fWords[size_t(Index)] >> DIFF_COLOR_SHIFT);
}

void TDiffLines::SetClrIndex(int Index, int NewClrIndex)
{
    CheckRow(Index);
    quint32 &W = fWords[size_t(Index)];
    W = (W & DIFF_NUM_MASK) | (quint32(NewClrIndex) << DIFF_COLOR_SHIFT);
    Changed();
}

int TDiffLines::GetLineNum(int Index) const
{
    CheckRow(Index);
    return int(fWords[size_t(Index)] & DIFF_NUM_MASK);
}

void TDiffLines::SetLineNum(int Index, quint32 NewLineNum)
{
    CheckRow(Index);
    quint32 &W = fWords[size_t(Index)];
    // Not masked: a number wider than 28 bits would spill into the colour, which the
    // caller rules out (texts are far shorter than 2^28 lines).
    W = (W & DIFF_COLOR_MASK) | NewLineNum;
    Changed();
}

quint32 TDiffLines::Word(int Index) const
{
    CheckRow(Index);
    return fWords[size_t(Index)];
}

void TDiffLines::SetWord(int Index, quint32 Word)
{
    CheckRow(Index);
    fWords[size_t(Index)] = Word;
    Changed();
}

void TDiffLines::Assign(const TDiffLines &Other)
{
    if (&Other != this) {
        fTexts = Other.fTexts;
        fWords = Other.fWords;
        fLongest = Other.fLongest;
    }
    Changed();
}

void TDiffLines::Assign(const QStringList &Lines)
{
    fTexts = Lines;
    fWords.assign(size_t(Lines.size()), 0u);
    fLongest = 0;
    for (const QString &S : fTexts)
        fLongest = std::max(fLongest, S.size());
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
