// vellumo-render: the batch front end of the renderer. It renders exactly what the Final
// Render dialog renders for the same document and writes the picture the way
// "Save Image..." does. Exit status 0 on success, 1 when a file cannot be read or
// written, 2 on bad usage.

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/BatchRender.h"
#include "cli/CliOptions.h"

int main(int argc, char** argv) {
    using namespace vellumo::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vellumo-render: %s\n", parsed.error.c_str());
        return kExitUsage;
    }
    if (parsed.options.help) {
        std::fputs(Usage(), stdout);
        return kExitSuccess;
    }
    if (parsed.options.version) {
        std::puts("Vellumo ver 2.6");
        return kExitSuccess;
    }
    bool showProgress = !parsed.options.quiet && isatty(STDERR_FILENO);
    return RunBatch(parsed.options, showProgress);
}
