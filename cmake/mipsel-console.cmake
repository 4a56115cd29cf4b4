# Cross build of the plugin module for the console, with Debian's mipsel-linux-gnu toolchain.
#
# The console's CPU is a MIPS II class core with a single-precision FPU; its system calls use
# the EABI convention (arguments 5 and 6 in t0/t1, 64-bit values in aligned register pairs).
# mips2 also keeps out the MIPS32 encodings the console reads differently (mul, clz, madd...).
# Nothing of the toolchain's Linux runtime is linked: no C library, no libgcc.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_ASM_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(DAYPLATE_CONSOLE ON CACHE BOOL "Cross build for the console" FORCE)

# -D_MIPS_SIM=1: the toolchain's library headers know only the Linux ABIs and leave parts out
# for an unknown one; with 32-bit longs and pointers their o32 declarations are ours too.
set(console_flags "-D_MIPS_SIM=1 -march=mips2 -mabi=eabi -mgp32 -mfp32 -mlong32 -mhard-float -msingle-float \
-mno-abicalls -fno-pic -G0 -mno-gpopt -mno-check-zero-division -ffreestanding -fno-builtin \
-ffunction-sections -fdata-sections -fstack-usage -fcallgraph-info=su")
set(CMAKE_C_FLAGS_INIT "${console_flags}")
set(CMAKE_ASM_FLAGS_INIT "${console_flags}")
set(CMAKE_CXX_FLAGS_INIT "${console_flags} -fno-exceptions -fno-rtti -fno-threadsafe-statics \
-fno-use-cxa-atexit -fno-asynchronous-unwind-tables")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "-O2 -g")
set(CMAKE_C_FLAGS_RELWITHDEBINFO_INIT "-O2 -g")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
