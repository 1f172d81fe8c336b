// The host program rillwy (and its voice edition, the same program under another name).
#include "host/program/host_program.h"

int main(int argc, char** argv) {
    return host::RunProgram(argc, argv, host::HostInstallation::OfProgram());
}
