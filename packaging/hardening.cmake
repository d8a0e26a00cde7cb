# Debian's hardening flags for every target: stack protector, format checks,
# read-only relocations bound at start-up, a position-independent program and,
# in the optimised builds, fortified library calls. They come from
# dpkg-buildflags (all hardening features on) when it is installed, else the
# same set is written out here. The build type keeps its own -O and -g.
# Off under the sanitizers, whose checks the fortified calls would bypass.
option(QUORVANT_HARDENING "Build with Debian's hardening flags (from dpkg-buildflags when present)" ON)
if(NOT QUORVANT_HARDENING OR QUORVANT_SANITIZE)
  return()
endif()

find_program(QV_DPKG_BUILDFLAGS dpkg-buildflags)
if(QV_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${QV_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags
      OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation and debug information are the build type's; a prefix map would hide
    # the sources from a debugger.
    list(FILTER flags EXCLUDE REGEX "^-O|^-g|^-f(file|debug|macro)-prefix-map=")
    set(QV_HARDENING_${kind} ${flags})
  endforeach()
else()
  set(QV_HARDENING_CPPFLAGS -D_FORTIFY_SOURCE=2)
  set(QV_HARDENING_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
  set(QV_HARDENING_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()

# The level of _FORTIFY_SOURCE that flags set, the last word of them on it
# counting: 0 for none or -U_FORTIFY_SOURCE, 1 for -D_FORTIFY_SOURCE alone.
function(qv_fortify_level flags out)
  string(REGEX MATCHALL "-[DU]_FORTIFY_SOURCE(=[0-9]+)?" words "${flags}")
  set(level 0)
  foreach(word ${words})
    if(word MATCHES "^-U")
      set(level 0)
    elseif(word MATCHES "=([0-9]+)$")
      set(level ${CMAKE_MATCH_1})
    else()
      set(level 1)
    endif()
  endforeach()
  set(${out} ${level} PARENT_SCOPE)
endfunction()

# A level the user's flags or the compiler itself already give is kept when
# it is as high as ours or higher (-D_FORTIFY_SOURCE=3, say, or a compiler
# that defines 3 when it optimises); a lower one is raised to ours.
include(CheckCXXSourceCompiles)
string(TOUPPER "${CMAKE_BUILD_TYPE}" QV_BUILD_TYPE)
qv_fortify_level("${QV_HARDENING_CPPFLAGS}" QV_FORTIFY_OURS)
qv_fortify_level("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${QV_BUILD_TYPE}}" QV_FORTIFY_USERS)
unset(QV_FORTIFY_GIVEN CACHE)
set(CMAKE_REQUIRED_FLAGS "-O2 ${CMAKE_CXX_FLAGS_${QV_BUILD_TYPE}}")
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles("
#if !defined(_FORTIFY_SOURCE) || _FORTIFY_SOURCE < ${QV_FORTIFY_OURS}
#error lower
#endif
int main() { return 0; }" QV_FORTIFY_GIVEN)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_QUIET)
set(QV_FORTIFY_KEPT FALSE)
if(QV_FORTIFY_GIVEN OR QV_FORTIFY_USERS GREATER_EQUAL QV_FORTIFY_OURS)
  set(QV_FORTIFY_KEPT TRUE)
endif()

# glibc's fortified calls need the optimiser: at -O0 they are left out with a warning.
set(QV_OPTIMISED "$<NOT:$<CONFIG:Debug>>")
foreach(flag ${QV_HARDENING_CPPFLAGS})
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    if(NOT QV_FORTIFY_KEPT)
      # Undefined first: a compiler that defines it itself would warn of the redefinition.
      add_compile_options("$<${QV_OPTIMISED}:-U_FORTIFY_SOURCE>" "$<${QV_OPTIMISED}:${flag}>")
    endif()
  else()
    add_compile_options(${flag})
  endif()
endforeach()
add_compile_options(${QV_HARDENING_CXXFLAGS})
add_link_options(${QV_HARDENING_LDFLAGS})

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
