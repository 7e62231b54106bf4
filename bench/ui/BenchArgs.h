// The options of the journey benchmarks: "--name value" for numbers and folders, "--name"
// alone for switches. Anything else is a usage error.
#pragma once

#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <variant>

struct TBenchOption {
    const char *Name;
    std::variant<int *, double *, QString *, bool *> Target;
};

inline bool ParseBenchArgs(int argc, char **argv, std::initializer_list<TBenchOption> Options)
{
    for (int i = 1; i < argc; ++i) {
        const TBenchOption *option = nullptr;
        for (const TBenchOption &o : Options)
            if (std::strcmp(argv[i], o.Name) == 0)
                option = &o;
        if (!option)
            return false;
        if (bool *const *flag = std::get_if<bool *>(&option->Target)) {
            **flag = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char *value = argv[++i];
        std::visit(
            [value](auto *target) {
                using T = std::remove_pointer_t<decltype(target)>;
                if constexpr (std::is_same_v<T, int>)
                    *target = std::atoi(value);
                else if constexpr (std::is_same_v<T, double>)
                    *target = std::atof(value);
                else if constexpr (std::is_same_v<T, QString>)
                    *target = QString::fromLocal8Bit(value);
            },
            option->Target);
    }
    return true;
}

// The journey benchmarks' start: the options parsed into opts (usage printed and 1
// returned when they do not parse), the window system offscreen unless asked for, and
// lines of output flushed as they come, then run(argv[0], opts).
template <typename TOptions, typename TParse, typename TRun>
int RunWindowBench(int argc, char **argv, const char *usage, TParse parse, TRun run)
{
    TOptions opts;
    if (!parse(argc, argv, opts)) {
        std::fputs(usage, stderr);
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return run(argv[0], opts);
}
