# 32-bit ARM (armeabi-v7a's processor, ARMv7 with VFP), with Debian's gnueabihf cross compiler and
# armhf libraries; these pass floats in VFP registers, Android's ABI in integer ones.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(PIMMY_CROSS_TRIPLET arm-linux-gnueabihf)
set(PIMMY_CROSS_QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# GCC notes at every std::vector<double> that its calls changed in GCC 7.1; all of ours are built
# by the one compiler, so the note says nothing here.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
