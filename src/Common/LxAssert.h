// Assertions that stay on in release builds and raise an error the application's error box
// can show, naming the source file and line.
#pragma once

#include "LxError.h"

class ELxAssertionFailure : public ELxError
{
public:
    using ELxError::ELxError;
};

#define LX_ASSERT(cond)                                                                         \
    do {                                                                                        \
        if (!(cond))                                                                            \
            throw ELxAssertionFailure(QStringLiteral("Assertion failure (%1, line %2)")         \
                                          .arg(QLatin1String(__FILE__))                         \
                                          .arg(__LINE__));                                      \
    } while (false)
