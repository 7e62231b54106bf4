// The line store and its builder. Lines that need no more than Latin-1 are kept one byte a
// character; a file's lines of plain ASCII are its own bytes, never copied.
#include "LineStore.h"

#include "LxHugePages.h"


namespace
{

bool IsAscii(QStringView Text)
{
    for (QChar C : Text)
        if (C.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

bool operator==(TLineView A, TLineView B)
{
    if (A.Size() != B.Size())
        return false;
    return A.Visit([&](auto Left) { return B.Visit([&](auto Right) { return Left == Right; }); });
}

TLineStore::TLineStore(const QStringList &Lines)
{
    qsizetype NarrowSize = 0, WideSize = 0;
    for (const QString &Line : Lines)
        (IsAscii(Line) ? NarrowSize : WideSize) += Line.size();
    TLineStoreBuilder Builder;
    Builder.Reserve(Lines.size());
    Builder.Narrow().reserve(NarrowSize);
    Builder.Wide().reserve(WideSize);
    for (const QString &Line : Lines) {
        if (IsAscii(Line)) {
            Builder.AddNarrow(Builder.Narrow().size(), Line.size());
            Builder.Narrow().append(Line.toLatin1());
        } else {
            Builder.AddWide(Builder.Wide().size(), Line.size());
            Builder.Wide().append(Line);
        }
    }
    // Lines of a list count as lines each ended by LF, as a text of them would be written.
    Builder.SetBreaks(Lines.isEmpty() ? TLineBreak::None : TLineBreak::LF, true, {});
    *this = Builder.Finish();
}

qsizetype TLineStore::ByteSize() const
{
    return d ? d->Narrow.size() + 2 * d->Wide.size() : 0;
}

bool TLineStore::Holds(TLineView View) const
{
    if (!d || View.IsEmpty())
        return false;
    const auto *P = static_cast<const char *>(View.Data());
    const auto *Base = View.IsWide() ? reinterpret_cast<const char *>(d->Wide.constData())
                                     : d->Narrow.constData();
    const qsizetype Bytes = View.IsWide() ? 2 * d->Wide.size() : d->Narrow.size();
    // Compared as integers: pointers into different objects have no order in the language.
    const auto Pos = reinterpret_cast<uintptr_t>(P), Begin = reinterpret_cast<uintptr_t>(Base);
    return Pos >= Begin && Pos < Begin + uintptr_t(Bytes);
}

QStringList TLineStore::ToStringList() const
{
    QStringList Lines;
    Lines.reserve(Count());
    for (qsizetype i = 0; i < Count(); ++i)
        Lines.append(Line(i).ToString());
    return Lines;
}

void TLineStoreBuilder::Reserve(qsizetype Lines)
{
    std::vector<quint32> &starts = fData->Starts;
    std::vector<quint32> &lengths = fData->Lengths;
    starts.reserve(size_t(Lines));
    lengths.reserve(size_t(Lines));
    LxAdviseHugePages(starts.data(), starts.capacity() * sizeof(quint32));
    LxAdviseHugePages(lengths.data(), lengths.capacity() * sizeof(quint32));
}

void TLineStoreBuilder::SetStart(qsizetype Index, quint64 Start)
{
    TLineStore::TData &data = *fData;
    const quint64 Offset = Start & ~TLineStore::csWideBit;
    if (data.BigStarts.empty() && Offset >= TLineStore::csWideBit32) {
        // The first start beyond 31 bits: from here on every start takes 8 bytes.
        std::vector<quint64> big;
        big.reserve(data.Starts.capacity());
        for (qsizetype i = 0; i < qsizetype(data.Starts.size()); ++i)
            big.push_back(data.StartOf(i));
        data.BigStarts = std::move(big);
        std::vector<quint32>().swap(data.Starts);
    }
    if (!data.BigStarts.empty()) {
        if (Index == qsizetype(data.BigStarts.size()))
            data.BigStarts.push_back(Start);
        else
            data.BigStarts[size_t(Index)] = Start;
        return;
    }
    const quint32 Small =
        quint32(Offset) | ((Start & TLineStore::csWideBit) ? TLineStore::csWideBit32 : 0);
    if (Index == qsizetype(data.Starts.size()))
        data.Starts.push_back(Small);
    else
        data.Starts[size_t(Index)] = Small;
}

void TLineStoreBuilder::MoveToWide(qsizetype Index, qsizetype Start, qsizetype Length)
{
    SetStart(Index, quint64(Start) | TLineStore::csWideBit);
    fData->Lengths[size_t(Index)] = quint32(Length);
}

TLineStore TLineStoreBuilder::Finish()
{
    TLineStore Store;
    Store.d = std::move(fData);
    fData = std::make_shared<TLineStore::TData>();
    return Store;
}
