# armhf: 32-bit ARMv7 with hard float, as on a Raspberry Pi 2 or later with
# a 32-bit system; emulated as the Pi 2's Cortex-A7.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(PPICK_TRIPLET arm-linux-gnueabihf)
set(PPICK_QEMU_NAME arm)
set(PPICK_QEMU_CPU cortex-a7)
# Debian's name for the machine, and its programs' ELF machine and class.
set(PPICK_DEBIAN_ARCH armhf)
set(PPICK_ELF_MACHINE EM_ARM)
set(PPICK_ELF_BITS 32)
# GCC notes on every std::vector that its 32-bit ARM calling convention
# changed in GCC 7.1; everything here is built by this one compiler.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
