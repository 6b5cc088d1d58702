/*
 * Builds the single backend table on first use and shares it.
 */
#include "platform_backend.h"

namespace eng {

PlatformBackend& platformBackend() {
    static PlatformBackend backend;
    return backend;
}

}  // namespace eng
