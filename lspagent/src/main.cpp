// lspagent: the card's label-switching daemon.
#include "daemon.h"

int main(int argc, char** argv) { return lspagent::RunDaemon(argc, argv); }
