// Linked into the windowed test programs: libraries stay loaded until the program
// ends. The GL driver is unloaded when its context goes, and the leak report at exit
// could then no longer tell its allocations (suppressed by library in lsan.supp)
// from ours.
#include <dlfcn.h>

extern "C" int dlclose(void*) { return 0; }
