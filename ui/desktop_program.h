#pragma once

#include <functional>

namespace quorvane {

class MainWindow;

/**
 * The desktop program from start to end, as main() runs it: the kernels and memory settings, the
 * toolkit, the language QUORVANE_LANG asks for, the main window over the screen, and the event loop
 * until the window is closed. Returns the process's exit status. `started`, when given, is called
 * once the window is shown and before the loop runs (a test drives the program from there).
 */
int RunDesktopProgram(int argc, char** argv, const std::function<void(MainWindow&)>& started = {});

}  // namespace quorvane
