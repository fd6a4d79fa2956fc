#pragma once

// Runs one of the built programs from a folder of the test's choosing (as a
// player starts it from wherever they are) and keeps what it printed on each
// stream and its exit status.

#include "tests/TempDir.h"

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace e2e {

struct ProgramRun {
    int exitStatus = -1;  // the program's exit status; -1 when it did not exit
    std::string out;
    std::string err;
};

// args and env ("NAME=value ...") go to the shell as they stand.
inline ProgramRun runProgram(const std::string& folder, const std::string& program,
                             const std::string& args, const std::string& env = "") {
    ProgramRun run;
    TempDir scratch;
    const std::string errFile = scratch.file("stderr");
    const std::string command = "cd '" + folder + "' && " + env + (env.empty() ? "" : " ") +
                                DROVANTA_BINARY_DIR + "/" + program + " " + args + " 2>'" +
                                errFile + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        run.out += buffer.data();
    }
    const int status = pclose(pipe);
    run.exitStatus = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = TempDir::read(errFile);
    return run;
}

}  // namespace e2e
