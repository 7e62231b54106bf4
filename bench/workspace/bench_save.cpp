// Saving a big merged text as the window does (merge rows viewing a side's line store, the
// bytes encoded from the rows, written through SaveFileSafely), timed run by run next to
// `dd bs=4M conv=fsync` writing and syncing the same bytes, so drift of a shared machine
// hits both alike. A third route, the merged text as a string list joined and converted
// whole, is the encoding the window used before it encoded from the rows.
//
//   bench_save [--lines N] [--runs R] [--dir DIR]
//
// Defaults: 1,000,000 lines (about 46.5 MB, 47.5 MB saved with CR LF), 5 runs; the text is
// the first file of bench_window_bigtext's pair, written into DIR unless it is there.
#include "BenchArgs.h"
#include "BenchChild.h"

#include "DiffLines.h"
#include "MergeRows.h"
#include "SaveFile.h"
#include "TextReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double NowMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Options {
    int lines = 1'000'000;
    int runs = 5;
    QString dir;
};

bool ParseArgs(int argc, char **argv, Options &opts)
{
    const bool ok = ParseBenchArgs(
        argc, argv, {{"--lines", &opts.lines}, {"--runs", &opts.runs}, {"--dir", &opts.dir}});
    opts.runs = std::max(1, opts.runs);
    return ok && opts.lines > 0;
}

struct Timing {
    double wall = 0, cpu = 0;
};

template <typename TSave> Timing Time(TSave &&save)
{
    const double w0 = NowMs(), c0 = CpuMs();
    save();
    return {NowMs() - w0, CpuMs() - c0};
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    Options opts;
    if (!ParseArgs(argc, argv, opts)) {
        std::fputs("usage: bench_save [--lines N] [--runs R] [--dir DIR]\n", stderr);
        return 1;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir temp;
    const QDir dir(opts.dir.isEmpty() ? temp.path() : opts.dir);
    const QString text = dir.filePath(QString("big1_%1.txt").arg(opts.lines));
    if (!QFileInfo::exists(text) &&
        !WriteWidePair(opts.lines, 1, text.toStdString(),
                       dir.filePath(QString("big2_%1_1.txt").arg(opts.lines)).toStdString(), 1)) {
        std::fputs("bench_save: cannot write the text\n", stderr);
        return 2;
    }

    // The merge rows of "left file is primary" right after a comparison of the text with
    // itself: every row a line of the side's store, numbered.
    TLineStore lines;
    TTextFormat format;
    LoadFromFile(lines, text, &format);
    // Saved as the window saves a merge that starts from this file: as the file was read.
    TMergeTarget target;
    target.Start = lines;
    target.Coding = format.Coding;
    TDiffLines rows;
    rows.Reserve(int(lines.Count()));
    for (qsizetype i = 0; i < lines.Count(); ++i)
        rows.AddLineInfo(lines, i, quint32(i + 1), 0);
    const QStringList list = MergedText(rows);

    const QString saved = dir.filePath("bench_save_rows.txt");
    const QString savedList = dir.filePath("bench_save_list.txt");
    const QString copied = dir.filePath("bench_save_dd.txt");
    std::vector<double> rowsWall, rowsCpu, listWall, listCpu, ddWall, ddCpu, ratios;
    for (int r = 0; r < opts.runs; ++r) {
        for (const QString &path : {saved, savedList, copied})
            QFile::remove(path);
        QByteArray encoded;
        const Timing encode = Time([&] { encoded = MergedFileBytes(rows, target); });
        const Timing write = Time([&] { SaveFileSafely(saved, encoded); });
        encoded = QByteArray();
        const Timing ours{encode.wall + write.wall, encode.cpu + write.cpu};
        const ChildRun dd = RunChild({"dd", "if=" + saved.toStdString(),
                                      "of=" + copied.toStdString(), "bs=4M", "conv=fsync",
                                      "status=none"});
        const Timing old =
            Time([&] { SaveFileSafely(savedList, MergedFileBytes(list, format.FirstBreak)); });
        if (!dd.started || dd.exitCode != 0)
            std::printf("  warning: dd failed (exit %d)\n", dd.exitCode);
        std::printf("run %d: rows %.0f ms (cpu %.0f; encode %.0f, write %.0f), dd %.0f ms (cpu "
                    "%.0f), string list %.0f ms (cpu %.0f)\n",
                    r + 1, ours.wall, ours.cpu, encode.wall, write.wall, dd.wallMs, dd.cpuMs,
                    old.wall, old.cpu);
        rowsWall.push_back(ours.wall);
        rowsCpu.push_back(ours.cpu);
        ddWall.push_back(dd.wallMs);
        ddCpu.push_back(dd.cpuMs);
        listWall.push_back(old.wall);
        listCpu.push_back(old.cpu);
        ratios.push_back(ours.wall / dd.wallMs);
    }
    const QByteArray bytes = ReadAll(saved);
    const bool same = bytes == ReadAll(savedList) && bytes == ReadAll(copied);
    std::printf("\n%.1f MB saved; the three files %s\n", double(bytes.size()) / 1e6,
                same ? "are byte for byte the same" : "DIFFER");
    std::printf("summary: rows %.0f ms (cpu %.0f), dd %.0f ms (cpu %.0f), string list %.0f ms "
                "(cpu %.0f); rows / dd: ratio of medians %.2f, median of ratios %.2f "
                "(target <= 1.5)\n",
                Median(rowsWall), Median(rowsCpu), Median(ddWall), Median(ddCpu),
                Median(listWall), Median(listCpu), Median(rowsWall) / Median(ddWall),
                Median(ratios));
    for (const QString &path : {saved, savedList, copied})
        QFile::remove(path);
    return same ? 0 : 3;
}
