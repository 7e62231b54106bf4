// libFuzzer target: arbitrary bytes, read as UTF-8 or as raw UTF-16, go to every parser of
// stored values. Besides not crashing, each parser must keep the default where it reads
// nothing, and the colour reader must give either the parsed colour or the default.
#include "LxIniFile.h"
#include "LxMemoryRegistry.h"
#include "LxToolIniFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

QString textOf(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QString();
    // The first byte picks the reading, so both well-formed and arbitrary UTF-16 occur.
    if (data[0] & 1) {
        const size_t units = (size - 1) / 2;
        QString s(static_cast<qsizetype>(units), Qt::Uninitialized);
        std::memcpy(s.data(), data + 1, units * 2);
        return s;
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(data + 1),
                             static_cast<qsizetype>(size - 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto reg = std::make_shared<TLxMemoryRegistry>();
    static TLxToolIniFile store(reg, QStringLiteral("Software\\Fuzz"), nullptr);
    static TLxIniFile ini(&store, false);

    const QString s = textOf(data, size);

    TLxFont font;
    StringToFont(s, font);
    check(font.Charset >= 0 && font.Charset <= 255);
    check(font.Pitch >= fpDefault && font.Pitch <= fpFixed);
    FontToString(font);

    const TLxRect rdef{11, 22, 33, 44};
    const TLxRect r = StrToRect(s, rdef);
    check(s.contains(u',') || r == rdef);
    const TLxPoint pdef{55, 66};
    const TLxPoint p = StrToPoint(s, pdef);
    check(s.contains(u',') || p == pdef);

    const TLxColor cdef = 0x00ABCDEF;
    store.WriteString(QString(), QStringLiteral("Color"), s);
    const TLxColor c = ini.ReadColor(QString(), QStringLiteral("Color"), cdef);
    TLxColor parsed = 0;
    check(TryStringToColor(s, parsed) ? c == parsed : c == cdef);

    QStringList lines;
    store.WriteString(QString(), QStringLiteral("Lines"), s);
    ini.ReadStrings(QString(), QStringLiteral("Lines"), lines);
    return 0;
}
