/*
 * Runs start-up and then the exit steps, with no panel and no hooks set.
 */
#include "app/AppState.h"
#include "app/Startup.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    zuvo::AppState state(zuvo::AppPaths::Detect());
    std::vector<std::string> args(argv + 1, argv + argc);
    zuvo::Main(state, args, nullptr);
    zuvo::QuitApp(state, {});
    return 0;
}
