# Cross build of the plugin's tests for 32-bit little-endian MIPS Linux, run under qemu-mipsel:
# the console's data model (32-bit pointers and longs, little-endian) on the PC.
#
# GoogleTest comes from Debian's sources in /usr/src/googletest, built with this same file
# (scripts/test-mipsel.sh). Of the PC tools, only libraries the tests need are cross-built.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/mipsel-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs (and gtest_discover_tests) run through the emulator with the target's libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mipsel -L /usr/mipsel-linux-gnu)

# What a 64-bit PC gives by default, asked for explicitly on 32-bit Linux: 64-bit file offsets
# and time (the simulated console seeks with 64-bit offsets and its clock passes 2038), and
# unwind tables in every function (the simulated console ends its threads by unwinding through
# plugin code, which is built without exceptions).
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64 -fasynchronous-unwind-tables")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")
