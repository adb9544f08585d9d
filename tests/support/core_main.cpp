/*
 * Runs the GoogleTest suite after moving the environment into a temp root.
 */
#include "support/SanitizerDefaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    zuvo::test::isolateEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
