#include "support/SanitizerDefaults.h"
#include "support/TempDir.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

// Widget tests run on the offscreen platform unless a test run chose another
// (the end-to-end tests start their own X server).
int main(int argc, char** argv) {
    zuvo::test::isolateEnvironment();
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // libmpv refuses to start under a non-C numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
