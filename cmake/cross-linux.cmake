# What both ARM toolchain files share: Debian's cross compiler for
# PPICK_TRIPLET, its libraries under /usr/PPICK_TRIPLET, and qemu-user
# emulating the board's processor PPICK_QEMU_CPU to run the target's
# programs on this machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${PPICK_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PPICK_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${PPICK_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The emulator is named outright, so that no binfmt_misc registration is
# needed. The static door runs under PPICK_QEMU as it is; the test programs
# also find the target's dynamic loader and libraries through -L.
set(PPICK_QEMU qemu-${PPICK_QEMU_NAME}-static -cpu ${PPICK_QEMU_CPU})
set(CMAKE_CROSSCOMPILING_EMULATOR ${PPICK_QEMU} -L /usr/${PPICK_TRIPLET})
