// vemsetup: installs the driver package into the host print system and creates the printer.
#include "setup/host/command_front.h"

int main(int argc, char** argv) {
    return vem::setup::runSetup(argc, argv);
}
