// What closing costs when the recent-file lists are long: the window's close writes a
// list as a section (Count and one Item value per line) into the settings database on
// disk. Each write synced on its own, as closing once did, against all of them in one
// transaction, as closing does now.
#include "LxIniFile.h"
#include "LxSqliteRegistry.h"
#include "LxToolIniFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void WriteList(benchmark::State &state, bool oneTransaction)
{
    QStringList recent;
    for (int i = 0; i < state.range(0); ++i)
        recent << QStringLiteral("/home/user/projects/module%1/source%1.cpp").arg(i);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto reg = std::make_shared<TLxSqliteRegistry>(dir.filePath("settings.db"));
        TLxStrToVariantHashMap defaults(8, 2);
        TLxToolIniFile store(reg, csLxDravlinKey, &defaults);
        TLxIniFile ini(&store, false);
        state.ResumeTiming();
        if (oneTransaction) {
            TLxRegistryWrites writes(*reg);
            ini.WriteStrings(QStringLiteral("History1"), recent);
            writes.commit();
        } else {
            ini.WriteStrings(QStringLiteral("History1"), recent);
        }
    }
}

void BM_CloseEachWriteOnItsOwn(benchmark::State &state) { WriteList(state, false); }
void BM_CloseInOneTransaction(benchmark::State &state) { WriteList(state, true); }

} // namespace

BENCHMARK(BM_CloseEachWriteOnItsOwn)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CloseInOneTransaction)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
