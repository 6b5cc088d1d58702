#include "app/Runner.h"
#include "eng/backend.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures are decoded into buffers of a few hundred kilobytes to tens of megabytes on the
    // decode workers and freed once uploaded. glibc raises its mmap threshold to the largest
    // such buffer freed, after which the next ones land in the workers' heaps and their freed
    // pages stay with the process (10-20 MB in the window's song, differing from run to run).
    // A fixed threshold keeps every large buffer a mapping of its own, handed back at its free.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (eng::runMessageBoxProcess(argc, argv)) return 0;
    return runPimmy(argc, argv);
}
