# What `cmake --install` lays out, and the Debian package CPack makes of it.
# The help file goes to share/quorvant beside bin, where the program looks for
# it (../share/quorvant from its own directory).
include(GNUInstallDirs)

# The completion scripts are the program's own, from its table of subcommands.
set(QV_COMPLETIONS bash/quorvant zsh/_quorvant fish/quorvant.fish)
set(QV_COMPLETION_FILES)
foreach(completion ${QV_COMPLETIONS})
  string(REGEX REPLACE "/.*" "" shell ${completion})
  set(file ${CMAKE_CURRENT_BINARY_DIR}/completions/${completion})
  add_custom_command(
    OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quorvant> -DSHELL_NAME=${shell}
            -DOUTPUT=${file} -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/completion.cmake
    DEPENDS quorvant packaging/completion.cmake
    COMMENT "Writing the ${shell} completion script")
  list(APPEND QV_COMPLETION_FILES ${file})
endforeach()
add_custom_target(quorvant_completions ALL DEPENDS ${QV_COMPLETION_FILES})

install(TARGETS quorvant RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES Quorva.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvant)
install(FILES docs/quorvant.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/completions/bash/quorvant
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/completions/zsh/_quorvant
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/completions/fish/quorvant.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

set(CPACK_PACKAGE_NAME quorvant)
# The version the program shows on its start-up box.
set(CPACK_PACKAGE_VERSION 1.00)
set(CPACK_PACKAGE_VENDOR "QUORVANT")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen time logger for projects")
set(CPACK_PACKAGE_DESCRIPTION
    "QUORVANT keeps a time log for each project in a plain-text file. From a\n"
    "full-screen menu in the terminal you start a project, begin a work session\n"
    "on it and end the session later, in the same run or another. The session\n"
    "line and the project's running total are written to the log.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "QUORVANT developers <developers@quorvant.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The terminfo library and the C++ library, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What loads the completion script in an interactive bash.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
# Debian wants the manual page compressed and a copyright file and changelog
# under /usr/share/doc; `cmake --install` leaves those out.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/deb_staging.cmake)
set(CPACK_QV_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
include(CPack)
