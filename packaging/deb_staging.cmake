# Run by CPack on its staging tree before it builds the package: compresses the
# manual page and adds the copyright file and the changelog, as Debian policy
# asks of every package.
file(GLOB_RECURSE pages ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/quorvant.1)
if(NOT pages)
  message(FATAL_ERROR "deb_staging: no manual page in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(doc ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/quorvant)
file(MAKE_DIRECTORY ${doc})
# 0644 whatever the checkout's umask left on the sources, as install(FILES) gives the rest.
set(mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY ${CPACK_QV_PACKAGING_DIR}/copyright DESTINATION ${doc} FILE_PERMISSIONS ${mode})
configure_file(${CPACK_QV_PACKAGING_DIR}/changelog ${doc}/changelog COPYONLY FILE_PERMISSIONS ${mode})
execute_process(COMMAND gzip -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
