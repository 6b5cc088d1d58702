// The user data store's decipher and typed loads on arbitrary stored text: nothing read from
// storage can crash them, a loaded float is always finite, and every text enciphered by the
// store deciphers to itself.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "eng/files.h"
#include "eng/settings.h"
#include "services/VornaUserData.h"

#define check(ok) ((ok) ? (void)0 : fail(__LINE__))

namespace {
// A broken promise stops the run where it is, with the line that names it.
void fail(int line) {
    std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store writes every set through a file; a memory-backed folder keeps that cheap.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string dir =
        std::string(base) + "/pimmy-fuzz-userdata-" + std::to_string(::getpid()) + "/";
    eng::Files::createDirectories(dir);
    std::atexit([] {
        eng::Files::removeFile(dir + "settings.txt");
        ::rmdir(dir.c_str());
    });
    eng::Files::setWritablePath(dir);
    VornaUserData::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    VornaUserData::_DecryptString(text);
    VornaUserData::_DecryptInt(text);
    check(std::isfinite(VornaUserData::_DecryptFloat(text)));
    VornaUserData::_DecryptBool(text);
    check(VornaUserData::_DecryptString(VornaUserData::_EncryptString(text, false)) == text);

    // As the stored entry of each typed load.
    const std::string key = VornaUserData::_EncryptString("fuzzed", true);
    eng::Settings::setStringForKey(key, text);
    VornaUserData::LoadIntData("fuzzed", 7);
    check(std::isfinite(VornaUserData::LoadFloatData("fuzzed", 0.5f)));
    VornaUserData::LoadBoolData("fuzzed", false);
    VornaUserData::LoadStringData("fuzzed", "");
    // As a plain entry of an earlier build, migrated on load.
    eng::Settings::deleteValueForKey(key);
    eng::Settings::setStringForKey("fuzzed", text);
    check(std::isfinite(VornaUserData::LoadFloatData("fuzzed", 0.5f)));
    eng::Settings::deleteValueForKey(key);
    VornaUserData::LoadIntData("fuzzed", 7);
    eng::Settings::deleteValueForKey(key);
    eng::Settings::deleteValueForKey("fuzzed");
    return 0;
}
