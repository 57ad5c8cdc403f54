/*
 * Hands the command line to RunDesktopProgram, whose result becomes the exit status.
 */
#include "ui/desktop_program.h"

int main(int argc, char** argv) {
    return quorvane::RunDesktopProgram(argc, argv);
}
