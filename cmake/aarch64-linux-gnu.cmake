# arm64: 64-bit ARM, as on a Raspberry Pi 3, 4 or 5 with a 64-bit system;
# emulated as the Pi 3's Cortex-A53, the oldest of them.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PPICK_TRIPLET aarch64-linux-gnu)
set(PPICK_QEMU_NAME aarch64)
set(PPICK_QEMU_CPU cortex-a53)
# Debian's name for the machine, and its programs' ELF machine and class.
set(PPICK_DEBIAN_ARCH arm64)
set(PPICK_ELF_MACHINE EM_AARCH64)
set(PPICK_ELF_BITS 64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
