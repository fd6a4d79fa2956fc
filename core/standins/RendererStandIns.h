#pragma once

// What is left of the renderer's stand-ins: a helper the other stand-ins
// use to say which files a load would read.

#include <string>

namespace standin {

// Logs a warning when a file the load asks for is missing; the stand-ins do
// not read the files.
void expectFile(const char* who, const std::string& path);

}  // namespace standin
