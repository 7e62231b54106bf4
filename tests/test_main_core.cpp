// Test entry point of the binaries that test code below the window: GoogleTest inside a
// QCoreApplication, so they link neither QtWidgets nor QtGui's platform and prove that the
// code they test needs neither.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
