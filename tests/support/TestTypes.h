#pragma once
// The test program registers every type before the first test runs (support/TestMain.cpp):
// the platform's, the game's and the tests' own, so a test may build an engine by hand.

// Set to any value, the test program starts with an empty type registry, as the game does;
// a test started in a child process this way sees what engine creation alone registers.
inline constexpr const char* kUnregisteredStartEnv = "WOBBLE_TEST_UNREGISTERED_START";

// The platform's, the game's and the tests' types. Idempotent.
void RegisterTestTypes();
