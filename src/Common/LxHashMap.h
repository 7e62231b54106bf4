// Open-addressing hash table with variant keys and values. Linear probing, deleted slots
// that keep later keys reachable, and a rebuild only when every slot is live. The
// settings store keeps its defaults map in the string-keyed form.
#pragma once

#include "LxError.h"
#include "LxVariant.h"

#include <cstdint>
#include <vector>

class ELxHashException : public ELxError
{
public:
    using ELxError::ELxError;
};

// HashCode of a slot: kLxHashEmpty (never used since the table was last built),
// kLxHashDeleted, or the non-negative slot code of Key.
constexpr int32_t kLxHashEmpty = -2;
constexpr int32_t kLxHashDeleted = -1;

// An empty or deleted slot keeps its old Key and Value until another entry overwrites them.
struct TLxHashMapRec
{
    TLxVariant Key;
    int32_t HashCode = kLxHashEmpty;
    TLxVariant Value;
};

// How an integer hash becomes a slot code. LxHashMove sums the base-2^FLengthBit digits
// of the hash (not reduced to the table length); LxHashMod takes it modulo the length.
enum TLxHashCodeType { LxHashMove = 0, LxHashMod = 1 };

// A custom slot code. It should be non-negative; a negative one is folded into the table.
using TLxCustomHashCodeMethod = int32_t (*)(const TLxVariant &AKey, int32_t AListLength,
                                            int32_t ATotalRec);

class TLxBaseHashMap
{
public:
    // Prerequisites: AIncr > 1 (else ELxHashException). An AListLength below 1 is taken as 1.
    TLxBaseHashMap(int32_t AListLength, int32_t AIncr);
    // Releases every live value through DeleteValue. A C++ base destructor cannot reach an
    // override, so a subclass whose DeleteValue matters calls ReleaseValues() in its own
    // destructor.
    virtual ~TLxBaseHashMap();
    TLxBaseHashMap(const TLxBaseHashMap &) = delete;
    TLxBaseHashMap &operator=(const TLxBaseHashMap &) = delete;

    // The integer hash of a key: here the key converted to a 32-bit integer (raises
    // ELxVariantError when it has no integer meaning).
    virtual int32_t VariantHashCode(const TLxVariant &AKey);
    // Called for every value that leaves the map by deletion, replacement or destruction.
    virtual void DeleteValue(TLxVariant &AValue);

    // Inserts, or replaces the value of a present key.
    virtual void Add(const TLxVariant &AKey, const TLxVariant &AValue);
    // True when a live entry was removed.
    virtual bool Delete(const TLxVariant &AKey);
    // True, with a copy of the value, when the key is present.
    virtual bool Find(const TLxVariant &AKey, TLxVariant &AValue);
    // Enumeration in slot order after StartEnum; false past the last live slot.
    void StartEnum() { FCurPos = -1; }
    virtual bool GetNext(TLxVariant &AKey, TLxVariant &AValue);

    // Rebuilds the table at the first length on the FIncr scale above Size.
    void Refresh();

    int32_t Incr() const { return FIncr; }
    void SetIncr(int32_t Value);
    int32_t Size() const { return FSize; }
    TLxHashCodeType HashCodeMethod() const { return FHashCodeMethod; }
    void SetHashCodeMethod(TLxHashCodeType Value);
    bool UseCustomHash() const { return FUseCustomHash; }
    void SetUseCustomHash(bool Value);
    TLxCustomHashCodeMethod OnCustomHashCode() const { return FOnCustomHashCode; }
    void SetOnCustomHashCode(TLxCustomHashCodeMethod Value);

    // The table itself, for inspection.
    int32_t ListLength() const { return static_cast<int32_t>(FList.size()); }
    const TLxHashMapRec &Slot(int32_t Index) const { return FList.at(Index); }

protected:
    // DeleteValue for every live value, leaving an empty table of the same length.
    void ReleaseValues();
    int32_t IntHashCode(int32_t AKey) const;
    int32_t HasHashCode(const TLxVariant &AKey);
    int32_t Search(const TLxVariant &AKey);
    void AddInternal(const TLxVariant &AKey, const TLxVariant &AValue);
    bool DeleteInternal(const TLxVariant &AKey);
    bool FindInternal(const TLxVariant &AKey, TLxVariant &AValue);
    bool GetNextInternal(TLxVariant &AKey, TLxVariant &AValue);
    void CreateList(int32_t Length);
    void ReSizeList(int32_t NewLength);

private:
    int32_t FIncr = 15;
    int32_t FSize = 0;
    int32_t FCurPos = -1;
    int32_t FLengthBit = 1;
    TLxHashCodeType FHashCodeMethod = LxHashMod;
    bool FUseCustomHash = false;
    TLxCustomHashCodeMethod FOnCustomHashCode = nullptr;
    std::vector<TLxHashMapRec> FList;
};

// String keys: ident -> value. Keys compare exactly (case-sensitive).
class TLxStrToVariantHashMap : public TLxBaseHashMap
{
public:
    using TLxBaseHashMap::TLxBaseHashMap;
    using TLxBaseHashMap::Add;
    using TLxBaseHashMap::Delete;
    using TLxBaseHashMap::Find;
    using TLxBaseHashMap::GetNext;

    // h := h * 33 + c over the UTF-16 code units, wrapping at 32 bits, then its absolute
    // value (the most negative value stays as it is).
    int32_t VariantHashCode(const TLxVariant &AKey) override;

    void Add(const QString &AKey, const TLxVariant &AValue);
    bool Delete(const QString &AKey);
    bool Find(const QString &AKey, TLxVariant &AValue);
    bool GetNext(QString &AKey, TLxVariant &AValue);
};

// The string hash on its own.
int32_t LxStringHash(const QString &AKey);
