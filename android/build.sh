#!/usr/bin/env bash
# Builds libmain.so for every ABI the app ships, with the NDK's CMake toolchain, into
# android/build/<ABI>/. Extra arguments go to CMake, for example
#   ANDROID_NDK=~/Android/Sdk/ndk/26.1.10909125 android/build.sh \
#     -DSDL2_SOURCE_DIR=... -DSDL2_IMAGE_SOURCE_DIR=... -DSDL2_MIXER_SOURCE_DIR=... \
#     -DSDL2_TTF_SOURCE_DIR=... -DPIMMY_ANDROID_DEPS=...
set -euo pipefail
cd "$(dirname "$0")"
ndk=${ANDROID_NDK:-${ANDROID_NDK_HOME:?set ANDROID_NDK to the NDK folder}}

for abi in arm64-v8a armeabi-v7a x86_64; do
  cmake -S . -B "build/$abi" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ndk/build/cmake/android.toolchain.cmake" \
    -DANDROID_ABI="$abi" -DANDROID_PLATFORM=android-28 -DANDROID_STL=c++_shared \
    -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "build/$abi"
done
