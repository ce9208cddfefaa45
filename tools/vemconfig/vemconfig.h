// vemconfig as a function: the arguments after the program name in, the exit status out
// (0 done, 1 failed, 2 usage error); output goes to standard output and standard error.
#pragma once

#include <string>
#include <vector>

namespace vem::config {

int runVemconfig(std::vector<std::string> args);

}  // namespace vem::config
