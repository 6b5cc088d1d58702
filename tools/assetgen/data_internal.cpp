// Key material and the rounded display font.
#include <fstream>
#include <sstream>

#include "kit.h"

namespace {

using namespace ag;

// The key store's two files are one small zip archive cut in two. Its first
// two entries begin with letters that the app reads as its cipher key.
std::string keyArchive() {
    ZipWriter zip;
    zip.add("vorna/a.key", letters(160, 0x61616474));
    zip.add("vorna/b.key", letters(24, 0x61626474));
    return zip.bytes();
}

size_t keySplit(const std::string& zip) {
    return zip.size() / 2;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError("cannot read " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const Register keyFiles([] {
    file("internal/data/aadt.vorna", [] {
        std::string z = keyArchive();
        return z.substr(0, keySplit(z));
    });
    file("internal/data/abdt.vorna", [] {
        std::string z = keyArchive();
        return z.substr(keySplit(z));
    });
});

// Comfortaa Bold stands in for the app's rounded display font.
const Register displayFont([] {
    file("fonts/Dimbo.ttf", [] {
        std::string bytes = readWhole(requireFont("Comfortaa"));
        if (bytes.size() < 1024) throw AssetError("the Comfortaa font file looks broken");
        return bytes;
    });
});

}  // namespace
