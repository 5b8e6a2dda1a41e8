#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/filesizesignal.h"

int main(int argc, char **argv)
{
    // As the program runs: a write past a file size limit fails, never kills.
    vt::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
