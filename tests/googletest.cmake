# GoogleTest for the unit tests: Debian's build of it (libgtest-dev), which is
# made for libstdc++; with libc++ the library is built here from its sources
# (/usr/src/googletest, from the same package), since C++ libraries of the two
# do not link together.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <version>
#ifndef _LIBCPP_VERSION
#error not libc++
#endif
int main() {}
]] QV_WITH_LIBCXX)
set(QUORVANT_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for a build with libc++")
if(QV_WITH_LIBCXX)
  if(NOT EXISTS ${QUORVANT_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "libc++ needs GoogleTest built from its sources: none in "
                        "${QUORVANT_GTEST_SOURCE_DIR} (apt-get install libgtest-dev)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUORVANT_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
