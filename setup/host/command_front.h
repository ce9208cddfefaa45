// vemsetup's command line on Linux: the configuration dialog's choices as options, or as
// questions when it runs on a terminal without options.
#pragma once

namespace vem::setup {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

int runSetup(int argc, char** argv);

}  // namespace vem::setup
