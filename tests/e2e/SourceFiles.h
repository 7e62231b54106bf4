// Two versions of a C++ source of about 280 lines, as a person would compare them: the
// second has six scattered edits of the kinds a day brings.
#pragma once

#include <QString>
#include <QStringEncoder>
#include <QStringList>

namespace e2e {

// Lines of the first version.
inline QStringList SourceV1()
{
    QStringList s{"// Weighted sums for the report generator.",
                  "// Gr\u00FC\u00DFe an alle: na\u00EFve caf\u00E9 code, kept as UTF-8.",
                  "#include <string>",
                  "#include <vector>",
                  "",
                  "namespace report {"};
    for (int f = 0; f < 20; ++f)
        s << ""
          << QString("// Function%1 adds the values, each weighted by %2.").arg(f).arg(f + 1)
          << QString("int Function%1(const std::vector<int> &values)").arg(f) << "{"
          << QString("    int total = %1;").arg(f * 3) << "    for (int v : values) {"
          << QString("        total += v * %1;").arg(f + 1)
          << QString("        if (total > %1)").arg(1000 + f) << "            break;"
          << "    }" << QString("    // TODO: check overflow in Function%1").arg(f)
          << QString("    return total; // Function%1").arg(f) << "}";
    s << "" << "} // namespace report";
    return s;
}

// The edits from the first version to the second, each findable by its first line.
struct TSourceEdits
{
    // A one-line change of a value (modified).
    static inline const QString E1Old = "    int total = 9;", E1New = "    int total = 10;";
    // Letter case only: equal when case is ignored.
    static inline const QString E2Old = "    // TODO: check overflow in Function6",
                                E2New = "    // todo: Check overflow in Function6";
    // Blank space only: equal when blank space is ignored.
    static inline const QString E3Old = "        total += v * 10;",
                                E3New = "\ttotal  +=  v * 10;";
    // A new function after Function12 (added).
    static inline const QStringList E4Added{"", "// Helper doubles a value.", "int Helper(int x)",
                                            "{", "    return x * 2;", "}"};
    static inline const QString E4After = "    return total; // Function12";
    // Two lines gone from Function15 (deleted).
    static inline const QStringList E5Deleted{"        if (total > 1015)", "            break;"};
    // Two lines rewritten in Function18 (modified block).
    static inline const QString E6Anchor = "    int total = 54;";
    static inline const QStringList E6Old{"    for (int v : values) {", "        total += v * 19;"};
    static inline const QStringList E6New{"    for (const int v : values) {",
                                          "        total += v * 190;"};
};

inline QStringList SourceV2()
{
    using E = TSourceEdits;
    QStringList s = SourceV1();
    s[s.indexOf(E::E1Old)] = E::E1New;
    s[s.indexOf(E::E2Old)] = E::E2New;
    s[s.indexOf(E::E3Old)] = E::E3New;
    const int after = s.indexOf(E::E4After) + 1; // behind the closing brace
    for (int i = 0; i < E::E4Added.size(); ++i)
        s.insert(after + 1 + i, E::E4Added[i]);
    const int gone = s.indexOf(E::E5Deleted[0]);
    s.remove(gone, E::E5Deleted.size());
    const int anchor = s.indexOf(E::E6Anchor);
    s[anchor + 1] = E::E6New[0];
    s[anchor + 2] = E::E6New[1];
    return s;
}

// UTF-8 with signature, LF line ends.
inline QByteArray Utf8BomLf(const QStringList &lines)
{
    return QByteArray("\xEF\xBB\xBF") + (lines.join('\n') + '\n').toUtf8();
}

// UTF-16 little-endian with signature, CR LF line ends.
inline QByteArray Utf16LeBomCrLf(const QStringList &lines)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(encoder(lines.join("\r\n") + "\r\n"));
}

} // namespace e2e
