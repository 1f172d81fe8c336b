// The benchmark program `benchkit`.
#include "benchgui/app/benchkit_program.h"

int main(int argc, char** argv) { return benchgui::RunBenchkit(argc, argv); }
