# What `cmake --install` lays out, and the Debian package CPack makes of it.
# The help file goes to share/quorvant beside bin, where the program looks for
# it (../share/quorvant from its own directory).
include(GNUInstallDirs)

set(QV_COMPLETION ${CMAKE_CURRENT_BINARY_DIR}/quorvant.bash-completion)
add_custom_command(
  OUTPUT ${QV_COMPLETION}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quorvant>
          -DFALLBACK=${CMAKE_CURRENT_SOURCE_DIR}/packaging/quorvant.bash-completion
          -DOUTPUT=${QV_COMPLETION} -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/bash_completion.cmake
  DEPENDS quorvant packaging/quorvant.bash-completion packaging/bash_completion.cmake
  COMMENT "Writing the bash completion script")
add_custom_target(quorvant_bash_completion ALL DEPENDS ${QV_COMPLETION})

install(TARGETS quorvant RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES Quorva.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvant)
install(FILES docs/quorvant.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QV_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quorvant)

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
# The ncursesw runtime and the C++ library, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What loads the completion script in an interactive bash.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
# Debian wants the manual page compressed and a copyright file and changelog
# under /usr/share/doc; `cmake --install` leaves those out.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/deb_staging.cmake)
set(CPACK_QV_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
include(CPack)
