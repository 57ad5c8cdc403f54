#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        return quorvane::cli::RunCli(args, std::cin, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
    } catch (...) {
        std::cerr << "quorvane-cli: out of memory\n";
        return 2;
    }
}
