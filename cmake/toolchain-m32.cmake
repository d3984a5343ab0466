# A 32-bit x86 build on an x86_64 Debian host with g++-12-multilib:
#   cmake -S . -B build-m32 --toolchain cmake/toolchain-m32.cmake
# The programs run on the host itself. GoogleTest is built from its sources
# (tests/CMakeLists.txt), since the host's library is 64-bit.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

# Without gcc-multilib, which cannot be installed beside Debian's cross
# compilers, nothing maps <asm/...> to the x86 kernel headers, which serve
# both widths: a directory of the build holding that one link does.
set(m32_flags "-m32")
if(NOT EXISTS /usr/include/asm AND EXISTS /usr/include/x86_64-linux-gnu/asm)
  set(asm_directory ${CMAKE_BINARY_DIR}/m32-include)
  if(NOT EXISTS ${asm_directory}/asm)
    file(MAKE_DIRECTORY ${asm_directory})
    file(CREATE_LINK /usr/include/x86_64-linux-gnu/asm ${asm_directory}/asm SYMBOLIC)
  endif()
  string(APPEND m32_flags " -isystem ${asm_directory}")
endif()
set(CMAKE_C_FLAGS_INIT "${m32_flags}")
set(CMAKE_CXX_FLAGS_INIT "${m32_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
