# 64-bit ARM (arm64-v8a), with Debian's aarch64 cross compiler and arm64 libraries.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PIMMY_CROSS_TRIPLET aarch64-linux-gnu)
set(PIMMY_CROSS_QEMU_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
