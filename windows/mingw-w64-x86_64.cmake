# Cross-compiles for 64-bit Windows with Debian's mingw-w64 compilers. The POSIX-threads
# flavour is the one whose libstdc++ has std::thread and std::mutex.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DMORVANE_QT_PREFIX=<Windows Qt> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# Headers, libraries and packages come from the mingw sysroot and the Windows Qt, never from
# the build machine; programs (the host's moc, rcc, uic) from the build machine. Qt's package
# files find each other under its own prefix, so that prefix must be a search root as well:
# a sysroot-only search would not find Qt6Widgets from Qt6.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
if(MORVANE_QT_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${MORVANE_QT_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${MORVANE_QT_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVANE_QT_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine; CTest and gtest_discover_tests go through this.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../windows/wine-run.sh")
