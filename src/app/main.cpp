/*
 * Passes the arguments after the program name to WobbleMain and returns its result as exit code.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return WobbleMain(args, std::cout, std::cerr, EnvironmentFromProcess());
}
