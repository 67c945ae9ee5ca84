# Run by cpack after it installed the package's files into its staging folder: every file and
# folder gets the time SOURCE_DATE_EPOCH names, or without it the time of the source's newest
# commit, so two package builds of one commit are the same bytes.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_MORV_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be whole seconds since 1970 (it is \"${epoch}\"), or the "
                      "source a git checkout")
endif()
# The package's own members (control files, the archive's headers) take their time from there too.
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d "@${epoch}" {} +
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Could not set the times of the package's files in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
