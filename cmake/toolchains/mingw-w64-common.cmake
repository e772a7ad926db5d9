# What both mingw-w64 cross builds share; the including file sets
# CMAKE_SYSTEM_PROCESSOR and KORVEN_MINGW_TRIPLE first.
# The posix thread model gives the full C++ thread library; its winpthread is
# linked into the binaries (see CMakeLists.txt), so nothing ships beside them.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${KORVEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVEN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KORVEN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
