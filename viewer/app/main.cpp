// tellarc: the viewer of the instrument network (app/program.h gives its exit statuses).
#include "app/program.h"

int main(int argc, char **argv) { return RunTellarc(argc, argv); }
