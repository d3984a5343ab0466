# Read by cpack before it makes the package. The archive's times are
# SOURCE_DATE_EPOCH's; when it is unset and the sources are a git checkout,
# the last commit's time, so that one commit always gives the same package.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_XFERTIME_SOURCE_DIR}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE checkout OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE found ERROR_QUIET)
  # Sources unpacked inside some other checkout are not that checkout's commit.
  file(REAL_PATH "${CPACK_XFERTIME_SOURCE_DIR}" sources)
  if(found EQUAL 0 AND EXISTS "${checkout}")
    file(REAL_PATH "${checkout}" checkout)
  endif()
  if(found EQUAL 0 AND checkout STREQUAL sources)
    execute_process(COMMAND git -C "${CPACK_XFERTIME_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE logged ERROR_QUIET)
    if(logged EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
    endif()
  endif()
endif()
