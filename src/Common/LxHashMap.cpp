/*
 * Keeps keys and values in one array of slots and resolves collisions by stepping to the next
 * slot, wrapping at the end. A slot's HashCode doubles as its state: zero or more means live,
 * negative means empty or deleted. Adding, deleting and finding take a code from HasHashCode and
 * probe from there. Codes can depend on the table length and the hash settings, so a change to
 * either rebuilds the table through ReSizeList.
 */
#include "LxHashMap.h"

#include <limits>

namespace {

// |v| in wrapping 32-bit arithmetic: the most negative value stays negative.
int32_t wrappingAbs(int32_t v)
{
    return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
}

} // namespace

int32_t LxStringHash(const QString &AKey)
{
    // Each step is h * 33 plus the UTF-16 unit, wrapping on overflow: "ab" gives 97 * 33 + 98 =
    // 3299. Case counts, and an empty key gives 0.
    uint32_t h = 0;
    for (const QChar c : AKey)
        h = h + (h << 5) + c.unicode();
    return wrappingAbs(static_cast<int32_t>(h));
}

TLxBaseHashMap::TLxBaseHashMap(int32_t AListLength, int32_t AIncr)
{
    SetIncr(AIncr);
    // A table without slots would leave the probe nowhere to go.
    CreateList(AListLength < 1 ? 1 : AListLength);
}

TLxBaseHashMap::~TLxBaseHashMap()
{
    // Within a destructor DeleteValue resolves to this class's own, which does nothing. A derived
    // map whose values need freeing has to release them in its own destructor.
    ReleaseValues();
}

void TLxBaseHashMap::ReleaseValues()
{
    for (TLxHashMapRec &rec : FList) {
        if (rec.HashCode >= 0) {
            DeleteValue(rec.Value);
            rec.HashCode = kLxHashEmpty;
        }
    }
    FSize = 0;
}

int32_t TLxBaseHashMap::VariantHashCode(const TLxVariant &AKey)
{
    return AKey.toInt();
}

void TLxBaseHashMap::DeleteValue(TLxVariant &) {}

void TLxBaseHashMap::Add(const TLxVariant &AKey, const TLxVariant &AValue)
{
    AddInternal(AKey, AValue);
}

bool TLxBaseHashMap::Delete(const TLxVariant &AKey)
{
    return DeleteInternal(AKey);
}

bool TLxBaseHashMap::Find(const TLxVariant &AKey, TLxVariant &AValue)
{
    return FindInternal(AKey, AValue);
}

bool TLxBaseHashMap::GetNext(TLxVariant &AKey, TLxVariant &AValue)
{
    return GetNextInternal(AKey, AValue);
}

int32_t TLxBaseHashMap::IntHashCode(int32_t AKey) const
{
    int32_t code = 0;
    if (FHashCodeMethod == LxHashMove) {
        int32_t n = wrappingAbs(AKey);
        // Adds up the key's digits of FLengthBit bits each: 16 slots make that 4 bits, so 0x123
        // gives 3 + 2 + 1 = 6. The sum may exceed the table length; the probes reduce it.
        const int32_t digitMask = static_cast<int32_t>((1u << FLengthBit) - 1u);
        while (n > 0) {
            code += n & digitMask;
            n >>= FLengthBit;
        }
    } else {
        // The remainder keeps the key's sign: -7 in 5 slots gives -2 here and 2 on return.
        code = AKey % ListLength();
    }
    return wrappingAbs(code);
}

int32_t TLxBaseHashMap::HasHashCode(const TLxVariant &AKey)
{
    int32_t code = 0;
    if (FUseCustomHash && FOnCustomHashCode)
        code = FOnCustomHashCode(AKey, ListLength(), FSize);
    else
        code = IntHashCode(VariantHashCode(AKey));
    // A negative code would index outside the table and look like an empty or deleted
    // slot; fold it into the table instead.
    if (code < 0)
        code = static_cast<int32_t>(((static_cast<int64_t>(code) % ListLength()) + ListLength()) %
                                    ListLength());
    return code;
}

int32_t TLxBaseHashMap::Search(const TLxVariant &AKey)
{
    const int32_t code = HasHashCode(AKey);
    const int64_t len = ListLength();
    for (int64_t i = 0; i < len; ++i) {
        const int32_t pos = static_cast<int32_t>((code + i) % len);
        const TLxHashMapRec &rec = FList[pos];
        // An empty slot ends the search, as adding the key would have filled it. A deleted one
        // does not, since the key may lie beyond it.
        if (rec.HashCode == kLxHashEmpty)
            return -1;
        if (rec.HashCode == code && rec.Key == AKey)
            return pos;
    }
    return -1;
}

void TLxBaseHashMap::AddInternal(const TLxVariant &AKey, const TLxVariant &AValue)
{
    if (FSize >= ListLength())
        ReSizeList(FSize * FIncr);
    // Taken after the resize, because the code can depend on the table length.
    const int32_t code = HasHashCode(AKey);
    const int64_t len = ListLength();
    // Set whenever the loop runs out: FSize is below the length here, so if no slot is empty at
    // least one is deleted.
    int32_t deletedPos = -1;
    for (int64_t i = 0; i < len; ++i) {
        const int32_t pos = static_cast<int32_t>((code + i) % len);
        TLxHashMapRec &rec = FList[pos];
        // Not reused at once: the same key may still be live further on and would then be stored
        // twice.
        if (rec.HashCode == kLxHashDeleted) {
            if (deletedPos < 0)
                deletedPos = pos;
            continue;
        }
        const bool empty = rec.HashCode == kLxHashEmpty;
        const bool same = !empty && rec.HashCode == code && rec.Key == AKey;
        if (!empty && !same)
            continue;
        if (same)
            DeleteValue(rec.Value);
        else
            ++FSize;
        rec.Key = AKey;
        rec.HashCode = code;
        rec.Value = AValue;
        return;
    }
    // Every slot on the way is live with another key or deleted: reuse the first deleted.
    TLxHashMapRec &rec = FList[deletedPos];
    rec.Key = AKey;
    rec.HashCode = code;
    rec.Value = AValue;
    ++FSize;
}

bool TLxBaseHashMap::DeleteInternal(const TLxVariant &AKey)
{
    const int32_t pos = Search(AKey);
    if (pos < 0)
        return false;
    // Marking it empty instead would cut Search off from keys stored past this slot.
    FList[pos].HashCode = kLxHashDeleted;
    DeleteValue(FList[pos].Value);
    --FSize;
    return true;
}

bool TLxBaseHashMap::FindInternal(const TLxVariant &AKey, TLxVariant &AValue)
{
    const int32_t pos = Search(AKey);
    if (pos < 0)
        return false;
    AValue = FList[pos].Value;
    return true;
}

bool TLxBaseHashMap::GetNextInternal(TLxVariant &AKey, TLxVariant &AValue)
{
    // Walks in slot order. At the end FCurPos stays on the last entry returned, so further calls
    // on an unchanged table return false too. Adding during a walk can rebuild the table and move
    // entries across FCurPos.
    for (int32_t pos = FCurPos + 1; pos < ListLength(); ++pos) {
        if (FList[pos].HashCode < 0)
            continue;
        FCurPos = pos;
        AKey = FList[pos].Key;
        AValue = FList[pos].Value;
        return true;
    }
    return false;
}

void TLxBaseHashMap::CreateList(int32_t Length)
{
    FSize = 0;
    FList.assign(static_cast<size_t>(Length), TLxHashMapRec());
    // The fewest bits, at least 1, whose power of two reaches Length: 5 slots need 3, 16 need 4.
    FLengthBit = 1;
    for (int64_t n = 2; n < Length; n *= 2)
        ++FLengthBit;
}

void TLxBaseHashMap::ReSizeList(int32_t NewLength)
{
    if (FSize > NewLength)
        throw ELxHashException(QStringLiteral("New list size is not valid"));
    std::vector<TLxHashMapRec> old;
    old.swap(FList);
    CreateList(NewLength);
    // Added anew rather than copied, since codes can change with the length. Deleted marks are
    // dropped on the way.
    for (const TLxHashMapRec &rec : old)
        if (rec.HashCode >= 0)
            AddInternal(rec.Key, rec.Value);
}

void TLxBaseHashMap::Refresh()
{
    int32_t n = ListLength();
    // Shrinks until n no longer exceeds the entry count, then grows past it: 5 entries in 16 slots
    // with FIncr 2 go 16, 8, 4, then 8. An empty table ends at FIncr slots.
    while (FSize < n)
        n /= FIncr;
    if (n <= 0)
        n = FIncr;
    while (FSize >= n)
        n *= FIncr;
    ReSizeList(n);
}

void TLxBaseHashMap::SetIncr(int32_t Value)
{
    // A factor of 1 would never enlarge the table and would keep the loops in Refresh from ending.
    if (Value <= 1)
        throw ELxHashException(QStringLiteral("Incr should be lagerer than 1"));
    FIncr = Value;
}

void TLxBaseHashMap::SetHashCodeMethod(TLxHashCodeType Value)
{
    if (Value == FHashCodeMethod)
        return;
    FHashCodeMethod = Value;
    Refresh();
}

void TLxBaseHashMap::SetUseCustomHash(bool Value)
{
    if (Value == FUseCustomHash)
        return;
    if (Value && !FOnCustomHashCode)
        return;
    FUseCustomHash = Value;
    Refresh();
}

void TLxBaseHashMap::SetOnCustomHashCode(TLxCustomHashCodeMethod Value)
{
    FOnCustomHashCode = Value;
    // Dropping the function also switches custom hashing off, which rehashes the entries if it was
    // on.
    if (!Value)
        SetUseCustomHash(false);
    else if (FUseCustomHash)
        Refresh();
}

int32_t TLxStrToVariantHashMap::VariantHashCode(const TLxVariant &AKey)
{
    return LxStringHash(AKey.toString());
}

void TLxStrToVariantHashMap::Add(const QString &AKey, const TLxVariant &AValue)
{
    AddInternal(TLxVariant(AKey), AValue);
}

bool TLxStrToVariantHashMap::Delete(const QString &AKey)
{
    return DeleteInternal(TLxVariant(AKey));
}

bool TLxStrToVariantHashMap::Find(const QString &AKey, TLxVariant &AValue)
{
    return FindInternal(TLxVariant(AKey), AValue);
}

bool TLxStrToVariantHashMap::GetNext(QString &AKey, TLxVariant &AValue)
{
    TLxVariant key;
    // When the walk is over, AKey keeps its old value.
    if (!GetNextInternal(key, AValue))
        return false;
    AKey = key.toString();
    return true;
}
