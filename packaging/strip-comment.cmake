# Run by cpack on the staged files before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): the stripped program still holds the compilers'
# .comment section, which nothing at run time reads; it is taken out.
if(CPACK_BRISOL_STRIP AND EXISTS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/brisol")
  execute_process(COMMAND "${CPACK_BRISOL_STRIP}" --remove-section=.comment
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/brisol" COMMAND_ERROR_IS_FATAL ANY)
endif()
