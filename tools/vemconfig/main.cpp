// vemconfig: the property pages from the command line. Every page's edits and actions run
// through the same page logic as the Windows dialogs, on a printer of the host print system.
#include <exception>
#include <string>
#include <vector>

#include "tools/vemconfig/options.h"
#include "tools/vemconfig/vemconfig.h"

int main(int argc, char** argv) {
    try {
        return vem::config::runVemconfig(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        return vem::config::fail(e.what());
    }
}
