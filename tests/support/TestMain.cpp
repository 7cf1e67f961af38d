// The test program's entry (it takes the place of gtest_main's).

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TestTypes.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests build engines by hand as often as through the game's entry point, so every type
    // is known up front; a child process asked to start unregistered checks that engine
    // creation on its own is enough.
    if (!std::getenv(kUnregisteredStartEnv)) RegisterTestTypes();
    return RUN_ALL_TESTS();
}
