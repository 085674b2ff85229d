# Run by cpack on the zip it made (CPACK_POST_BUILD_SCRIPTS).
#
# cpack adds the staged files to the zip in the order the file system lists
# them, which differs between file systems (ext4 hashes names, tmpfs lists
# the newest first) and is random under a shuffling one. The zip is made
# again from the same files, named in the order of their names. Every time
# of every member (modified, accessed, changed) is SOURCE_DATE_EPOCH, which
# cmake -E tar takes from the environment; a zip keeps a time as a local
# date and time with no zone, so the zip is made in UTC. The same files give
# the same bytes wherever they are packed. Directories have no members of
# their own: unpacking makes them from the files' names.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set (packaging/cpack-options.cmake sets it from git)")
endif()
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE members LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
    "${CPACK_TEMPORARY_DIRECTORY}/*")
  list(SORT members)
  file(REMOVE "${zip}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC
      "${CMAKE_COMMAND}" -E tar cf "${zip}" --format=zip -- ${members}
    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" RESULT_VARIABLE brisol_tar_status)
  if(NOT brisol_tar_status EQUAL 0)
    message(FATAL_ERROR "the sorted zip ${zip} could not be made")
  endif()
endforeach()
