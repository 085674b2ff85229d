# Run by cpack on the staged files before it packs them
# (CPACK_PRE_BUILD_SCRIPTS).
#
# Directories are rwxr-xr-x whatever the umask of the one packing: they are
# created through mkdir, which takes the umask off the mode asked for.
file(GLOB_RECURSE brisol_staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS brisol_staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
