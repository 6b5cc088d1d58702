#include "app/Runner.h"
#include "eng/backend.h"

int main(int argc, char** argv) {
    if (eng::runMessageBoxProcess(argc, argv)) return 0;
    return runPimmy(argc, argv);
}
