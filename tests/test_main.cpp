// Test entry point shared by every test binary: GoogleTest runs inside a QApplication so
// widget tests and plain tests live together. Without a display the offscreen platform
// is used, so no test ever needs an X server.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
