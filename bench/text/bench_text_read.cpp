// Reading and splitting big files against a plain read of their bytes in the same run.
// Inputs are generated source-like text: 100 MB of UTF-8, the same with one invalid byte
// near the end (which sends the whole file down the Windows-1252 path), and a
// million-line 50 MB file.
#include "TextFile.h"
#include "TextReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{

// Lines of 0-150 characters with indentation, identifiers and now and then a non-ASCII
// character, about 57 bytes a line on average.
QByteArray SourceLikeText(qsizetype TargetBytes)
{
    static const char *const csWords[] = {"if",
                                          "return",
                                          "const",
                                          "auto",
                                          "Lines",
                                          "Index",
                                          "=",
                                          "+",
                                          "(",
                                          ");",
                                          "{",
                                          "}",
                                          "for",
                                          "while",
                                          "nullptr",
                                          "QString",
                                          "size()",
                                          "// ",
                                          "x",
                                          "fCount",
                                          "QStringList",
                                          "Lines.size()",
                                          "->",
                                          "fFocusStart",
                                          "TDiffControl",
                                          "static_cast<int>(",
                                          "std::vector<uint32_t>",
                                          "ColorIndex"};
    std::mt19937 Random(42);
    QByteArray Text;
    Text.reserve(TargetBytes + 200);
    while (Text.size() < TargetBytes) {
        const int Indent = int(Random() % 4) * 4;
        Text.append(Indent, ' ');
        const int Words = 2 + int(Random() % 10);
        for (int w = 0; w < Words; ++w) {
            Text.append(csWords[Random() % std::size(csWords)]);
            Text.append(' ');
        }
        if (Random() % 50 == 0)
            Text.append("Größe ");
        Text.append("\n");
    }
    return Text;
}

struct TInputs {
    QTemporaryDir Dir;
    QString Utf8, Cp1252, Million;

    TInputs()
    {
        const QByteArray Text = SourceLikeText(100 * 1000 * 1000);
        Utf8 = Write("utf8.txt", Text);
        QByteArray Broken = Text;
        Broken[Broken.size() - 10] = '\xFF';
        Cp1252 = Write("cp1252.txt", Broken);
        // One million lines of 49 bytes and a break: 50 MB.
        Million = Write("million.txt", QByteArray(49, 'm').append('\n').repeated(1000000));
    }
    QString Write(const char *Name, const QByteArray &Data)
    {
        const QString Path = Dir.filePath(QString::fromLatin1(Name));
        QFile File(Path);
        if (!File.open(QIODevice::WriteOnly) || File.write(Data) != Data.size())
            qFatal("cannot write %s", qPrintable(Path));
        return Path;
    }
};

// Hands freed heap memory back to the system, so every iteration pays for fresh memory
// as the first load of a side does, instead of reusing the lines of the last one.
void ReleaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

const TInputs &Inputs()
{
    static const TInputs Instance;
    return Instance;
}

const QString &InputFor(int Which)
{
    const TInputs &In = Inputs();
    return Which == 0 ? In.Utf8 : Which == 1 ? In.Cp1252 : In.Million;
}

void SetLabel(benchmark::State &State, int Which)
{
    static const char *const csNames[] = {"utf8 100MB", "cp1252 100MB", "1M lines 50MB"};
    State.SetLabel(csNames[Which]);
    State.SetBytesProcessed(int64_t(State.iterations()) * QFile(InputFor(Which)).size());
}

// Baseline: the bytes of the file and nothing else.
void BM_ReadAllBytes(benchmark::State &State)
{
    const QString &Path = InputFor(int(State.range(0)));
    for (auto _ : State) {
        QFile File(Path);
        if (!File.open(QIODevice::ReadOnly))
            State.SkipWithError("cannot open");
        QByteArray Bytes = File.readAll();
        benchmark::DoNotOptimize(Bytes.data());
        State.PauseTiming();
        Bytes = QByteArray();
        ReleaseFreedMemory();
        State.ResumeTiming();
    }
    SetLabel(State, int(State.range(0)));
}

// The reader's own read step: the same bytes, into a buffer that asks for huge pages.
void BM_ReadFileBytes(benchmark::State &State)
{
    const QString &Path = InputFor(int(State.range(0)));
    for (auto _ : State) {
        QByteArray Bytes = ReadFileBytes(Path);
        benchmark::DoNotOptimize(Bytes.data());
        State.PauseTiming();
        Bytes = QByteArray();
        ReleaseFreedMemory();
        State.ResumeTiming();
    }
    SetLabel(State, int(State.range(0)));
}

// The whole reader into an empty store, as a side is first loaded. The store is freed
// outside the timing.
void BM_LoadFromFile(benchmark::State &State)
{
    const QString &Path = InputFor(int(State.range(0)));
    qsizetype Count = 0;
    for (auto _ : State) {
        TLineStore Lines;
        LoadFromFile(Lines, Path);
        Count = Lines.Count();
        State.PauseTiming();
        Lines = TLineStore();
        ReleaseFreedMemory();
        State.ResumeTiming();
    }
    State.counters["lines"] = double(Count);
    SetLabel(State, int(State.range(0)));
}

// Decoding and splitting only, the bytes already in memory.
void BM_LinesFromBytes(benchmark::State &State)
{
    QFile File(InputFor(int(State.range(0))));
    if (!File.open(QIODevice::ReadOnly))
        State.SkipWithError("cannot open");
    const QByteArray Bytes = File.readAll();
    for (auto _ : State) {
        TLineStore Lines;
        LinesFromBytes(Lines, Bytes);
        State.PauseTiming();
        Lines = TLineStore();
        ReleaseFreedMemory();
        State.ResumeTiming();
    }
    SetLabel(State, int(State.range(0)));
}

BENCHMARK(BM_ReadAllBytes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadFileBytes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadFromFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LinesFromBytes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
