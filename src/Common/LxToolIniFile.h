// The program's settings store: the registry store plus one rule. Every read records its
// default under the ident in a defaults map; a write of a value equal to the recorded default
// is skipped unless the store holds something else. So a value the user never changed is
// never created, and a changed value that returns to its default is overwritten with it.
#pragma once

#include "LxHashMap.h"
#include "LxRegistryIniFile.h"

#include <memory>

// The program's root key below the user's part of the store.
inline const QString csLxDravlinKey = QStringLiteral("Software\\Quillon\\Brevane\\Dravlin");

class TLxToolIniFile : public TLxRegistryIniFile
{
public:
    // The program's store: csLxDravlinKey with every access right, in LxRegistry() (the
    // user's settings database unless a test installed another backend).
    static std::unique_ptr<TLxToolIniFile> OpenUserStore(TLxStrToVariantHashMap *DefaultsMap);

    // DefaultsMap: ident -> default of the latest read of that ident, whatever the section.
    // Borrowed, may be null (then the store behaves as the plain registry store); it must
    // outlive every read and write.
    TLxToolIniFile(const QString &FileName, TLxStrToVariantHashMap *DefaultsMap,
                   uint32_t AAccess = KEY_ALL_ACCESS);
    TLxToolIniFile(std::shared_ptr<ILxRegistryBackend> Backend, const QString &FileName,
                   TLxStrToVariantHashMap *DefaultsMap, uint32_t AAccess = KEY_ALL_ACCESS);

    TLxStrToVariantHashMap *DefaultsMap() const { return FDefaultsMap; }

    QString ReadString(const QString &Section, const QString &Ident,
                       const QString &Default) override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    int32_t ReadInteger(const QString &Section, const QString &Ident, int32_t Default) override;
    void WriteInteger(const QString &Section, const QString &Ident, int32_t Value) override;
    double ReadFloat(const QString &Section, const QString &Ident, double Default) override;
    void WriteFloat(const QString &Section, const QString &Ident, double Value) override;
    QDate ReadDate(const QString &Section, const QString &Ident, const QDate &Default) override;
    void WriteDate(const QString &Section, const QString &Ident, const QDate &Value) override;
    QDateTime ReadDateTime(const QString &Section, const QString &Ident,
                           const QDateTime &Default) override;
    void WriteDateTime(const QString &Section, const QString &Ident,
                       const QDateTime &Value) override;
    QTime ReadTime(const QString &Section, const QString &Ident, const QTime &Default) override;
    void WriteTime(const QString &Section, const QString &Ident, const QTime &Value) override;

private:
    void RecordDefault(const QString &Ident, const TLxVariant &Default);
    bool RecordedDefault(const QString &Ident, TLxVariant &Default);
    bool HoldsOtherThanString(const QString &Section, const QString &Ident);
    // The days-based comparison shared by floats, dates, date-times and times: true when
    // the write can be skipped.
    template <typename ReadFn>
    bool SameAsDefault(const QString &Ident, double Value, ReadFn ReadStored);

    TLxStrToVariantHashMap *FDefaultsMap;
};

// Dates and times as the defaults map holds them: a date at midnight, a time on the day zero.
QDateTime LxDateAsDateTime(const QDate &Value);
QDateTime LxTimeAsDateTime(const QTime &Value);
