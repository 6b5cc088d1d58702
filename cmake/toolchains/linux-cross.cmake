# Shared by the Debian multiarch cross toolchains: the target's libraries and pkg-config files
# live beside the host's under /usr/lib/<triplet>, so the root stays "/" and only the triplet
# steers the searches. Set PIMMY_CROSS_TRIPLET and CMAKE_SYSTEM_PROCESSOR before including.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${PIMMY_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PIMMY_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${PIMMY_CROSS_TRIPLET})

# Headers under /usr/include are shared; libraries and package files must be the target's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${PIMMY_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)

# Test discovery and CTest run the target's programs under user-mode emulation; the programs
# the tests start themselves go through the kernel's binfmt handler (scripts/cross-test).
find_program(PIMMY_CROSS_QEMU qemu-${PIMMY_CROSS_QEMU_ARCH}-static qemu-${PIMMY_CROSS_QEMU_ARCH})
if(PIMMY_CROSS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PIMMY_CROSS_QEMU})
endif()

# The JVM test needs a JDK of the target's; the JNI host is covered by the native build.
set(CMAKE_DISABLE_FIND_PACKAGE_JNI ON)
