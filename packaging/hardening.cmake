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

# glibc's fortified calls need the optimiser: at -O0 they are left out with a warning.
set(QV_OPTIMISED "$<NOT:$<CONFIG:Debug>>")
foreach(flag ${QV_HARDENING_CPPFLAGS})
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    # Undefined first: a compiler that defines it itself would warn of the redefinition.
    add_compile_options("$<${QV_OPTIMISED}:-U_FORTIFY_SOURCE>" "$<${QV_OPTIMISED}:${flag}>")
  else()
    add_compile_options(${flag})
  endif()
endforeach()
add_compile_options(${QV_HARDENING_CXXFLAGS})
add_link_options(${QV_HARDENING_LDFLAGS})

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
