# arm64: 64-bit ARM, as on a Raspberry Pi 3, 4 or 5 with a 64-bit system;
# emulated as the Pi 3's Cortex-A53, the oldest of them.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PPICK_TRIPLET aarch64-linux-gnu)
set(PPICK_QEMU_NAME aarch64)
set(PPICK_QEMU_CPU cortex-a53)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
