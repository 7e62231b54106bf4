// Assertions that stay on in release builds and raise an error the application's error box
// can show, naming the source file and line.
#pragma once

#include "LxError.h"

class ELxAssertionFailure : public ELxError
{
public:
    using ELxError::ELxError;
};

// The source file as it lies in the tree ("src/Common/LxIniFile.cpp"). The build maps the
// tree's absolute path away from __FILE__; a build that names its sources relative to the
// build folder (as ccache does with a base_dir) leaves "../" steps, dropped here.
constexpr const char *LxSourceName(const char *file)
{
    for (;;) {
        if (file[0] == '.' && file[1] == '.' && file[2] == '/')
            file += 3;
        else if (file[0] == '.' && file[1] == '/')
            file += 2;
        else
            return file;
    }
}

#define LX_ASSERT(cond)                                                                         \
    do {                                                                                        \
        if (!(cond))                                                                            \
            throw ELxAssertionFailure(QStringLiteral("Assertion failure (%1, line %2)")         \
                                          .arg(QLatin1String(LxSourceName(__FILE__)))           \
                                          .arg(__LINE__));                                      \
    } while (false)
