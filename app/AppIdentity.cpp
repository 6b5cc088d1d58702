// Who the app is to the engine: the folder of its files, the first line of its settings file
// and the User-Agent of its downloads. Named as the program loads, so the runner and every
// in-process user of the app's code (tests, benchmarks) read and write the same files.
#include "eng/files.h"
#include "eng/net.h"
#include "eng/settings.h"

namespace {

const bool kNamed = [] {
    eng::Files::setDataFolderName("pimmy");
    eng::Settings::setFileHeader("# pimmy settings 1");
    eng::setUserAgent("pimmy/1.0");
    return true;
}();

}  // namespace
