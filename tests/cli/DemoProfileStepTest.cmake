# The build's Demo step on a scratch copy of the installation: cmake -DMORV_CLI=... -DINSTALL_SOURCE=...
# -DWORK=... -DSCRIPT=... -P DemoProfileStepTest.cmake
# A Demo the user changed is kept; the one the build made last, or one moved in by a build that
# stopped before writing its stamp, is remade.
cmake_minimum_required(VERSION 3.20)

set(install ${WORK}/install)
set(stamp ${WORK}/demo.stamp)
set(demo ${install}/Profiles/Demo)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${install})
foreach(item SNP_500.txt price_i.txt Prices Prob_Death)
  file(COPY ${INSTALL_SOURCE}/${item} DESTINATION ${install})
endforeach()

function(run_step expect_message)
  execute_process(COMMAND ${CMAKE_COMMAND} -DMORV_CLI=${MORV_CLI} -DINSTALL=${install} -DSTAGE=${WORK}/stage
                          -DSTAMP=${stamp} -P ${SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the Demo step failed (${rc}): ${out}${err}")
  endif()
  string(FIND "${out}${err}" "${expect_message}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${expect_message}\", got: ${out}${err}")
  endif()
endfunction()

# A fresh installation gets its Demo.
run_step("Profiles/Demo made")
if(NOT EXISTS ${demo}/TableDayRisk.txt)
  message(FATAL_ERROR "no Demo was made")
endif()
file(READ ${demo}/profile.ini made)

# Unchanged since it was made: remade (byte for byte the same profile).
run_step("Profiles/Demo made")
file(READ ${demo}/profile.ini again)
if(NOT made STREQUAL again)
  message(FATAL_ERROR "the remade Demo differs from the first")
endif()

# Stopped after moving the new Demo in, before its stamp: the old stamp no longer matches, the
# pending one does, so the Demo still counts as the build's.
file(RENAME ${stamp} ${stamp}.pending)
file(WRITE ${stamp} "a stamp of an older Demo\n")
run_step("Profiles/Demo made")

# Changed by the user: kept as it is.
file(APPEND ${demo}/profile.ini "Changed=1\r\n")
run_step("kept as it is")
file(READ ${demo}/profile.ini kept)
string(FIND "${kept}" "Changed=1" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the changed Demo was replaced")
endif()
