# Read by cpack before it makes the Windows zip (CPACK_PROJECT_CONFIG_FILE).
#
# Every time stamp in the zip is SOURCE_DATE_EPOCH when it is set: the
# times of its members. Unless the caller set it, it is the time of the
# commit the zip is made from, so that two zips of the same commit are the
# same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_BRISOL_GIT)
  execute_process(COMMAND "${CPACK_BRISOL_GIT}" -C "${CPACK_BRISOL_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE brisol_commit_time RESULT_VARIABLE brisol_git_status
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(brisol_git_status EQUAL 0 AND brisol_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${brisol_commit_time}")
  endif()
endif()
