# The tests of a build for another machine, run here under qemu-user
# (the toolchain file's emulator): every in-process test, and the
# end-to-end runs whose outcome can depend on the machine. The rest of
# tests/e2e/ (the sysop's terminal in tmux, the telnet and picocom clients,
# the README's recipes, timing and memory) tests this machine's tools or
# the emulator more than the program, and runs in the x86-64 build only.

# GoogleTest, built for the target from Debian's source of it.
set(PPICK_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH
    "GoogleTest's source, built for the target")
set(INSTALL_GTEST OFF)
add_subdirectory(${PPICK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE -O0 -g0)
target_compile_options(gtest_main PRIVATE -O0 -g0)

list(FILTER TEST_SOURCES EXCLUDE REGEX "/tests/e2e/")
foreach(source e2e_support.cpp tmux_session.cpp bbs_host.cpp game_e2e_test.cpp
               drop_file_runs_test.cpp)
  list(APPEND TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/e2e/${source})
endforeach()

# The end-to-end runs start the target's program under the emulator,
# through a script in its place.
list(JOIN PPICK_QEMU " " emulator)
set(PPICK_TESTED_BINARY ${CMAKE_BINARY_DIR}/ppick-emulated)
file(GENERATE OUTPUT ${PPICK_TESTED_BINARY}
     CONTENT "#!/bin/sh\nexec ${emulator} '$<TARGET_FILE:ppick>' \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                      WORLD_READ WORLD_EXECUTE)

# This machine's program (x86-64 on a PC), whose runs the target's must
# match byte for byte.
set(PPICK_REFERENCE_PROGRAM ${CMAKE_SOURCE_DIR}/build/ppick CACHE FILEPATH
    "This machine's program, to compare the target's runs with")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/tests/cross/reference_runs_test.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS PPICK_REFERENCE_BINARY="${PPICK_REFERENCE_PROGRAM}")

# The board's package and program, as the package test checks them.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/tests/cross/package_test.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS PPICK_DEBIAN_ARCH="${PPICK_DEBIAN_ARCH}"
             PPICK_ELF_MACHINE=${PPICK_ELF_MACHINE} PPICK_ELF_BITS=${PPICK_ELF_BITS}
             PPICK_QEMU_COMMAND="${emulator}")
