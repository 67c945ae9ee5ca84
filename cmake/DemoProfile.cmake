# Creates the profile "Demo" of the bundled installation: cmake -DMORV_CLI=... -DINSTALL=... -DSTAGE=...
# -DSTAMP=... -P DemoProfile.cmake
#
# The first calculation runs in a staging home beside the build, so the installation never holds a
# half-made Demo; the finished folder is then moved in. A Demo that differs from the one this step
# made last (the user used or changed it, or made a profile of that name) is kept as it is.
# STAMP lists the files of the Demo made last with their hashes.
cmake_minimum_required(VERSION 3.20)

foreach(var MORV_CLI INSTALL STAGE STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "DemoProfile.cmake: ${var} is not set")
  endif()
endforeach()

# Fixed inputs, so that two builds give the same profile. Today lies before any day a user
# logs in, and the 85th birthday (2045) long after: the profile opens on every day between.
set(DEMO_TODAY 01.12.2026)
set(DEMO_ARGS --seed 20261201 --threads 4 --today ${DEMO_TODAY}
    new-user --name Demo --born 15.06.1960 --risk 5 --stocks 1000000 --gold 200000 --expenses 3000
    --sims 1000 --min-capital no)

set(profiles ${INSTALL}/Profiles)
set(demo ${profiles}/Demo)

# "relative/path sha256" of every file below dir, one a line, in name order.
function(demo_manifest dir out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/*)
  list(SORT files)
  set(text "")
  foreach(f IN LISTS files)
    file(SHA256 ${dir}/${f} hash)
    string(APPEND text "${f} ${hash}\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A build stopped between moving a new Demo in and writing its stamp leaves that Demo's manifest
# in STAMP.pending: it still counts as made by the build.
if(EXISTS ${demo})
  set(made_last "")
  set(pending "")
  if(EXISTS ${STAMP})
    file(READ ${STAMP} made_last)
  endif()
  if(EXISTS ${STAMP}.pending)
    file(READ ${STAMP}.pending pending)
  endif()
  demo_manifest(${demo} installed)
  if(installed STREQUAL "" OR (NOT installed STREQUAL made_last AND NOT installed STREQUAL pending))
    message(STATUS "Profiles/Demo is not the one the build made last: kept as it is")
    file(TOUCH ${STAMP})
    return()
  endif()
endif()

# The staging home holds the data the first calculation reads.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
foreach(item SNP_500.txt price_i.txt Prices Prob_Death)
  file(COPY ${INSTALL}/${item} DESTINATION ${STAGE})
endforeach()
execute_process(COMMAND ${MORV_CLI} --home ${STAGE} ${DEMO_ARGS}
  RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${STAGE}/Profiles/Demo/TableDayRisk.txt)
  message(FATAL_ERROR "morv-cli new-user --name Demo failed (${rc}):\n${err}\n${log}")
endif()

demo_manifest(${STAGE}/Profiles/Demo made)
file(WRITE ${STAMP}.pending "${made}")

# Two renames within one file system: the Demo folder is always either the old one or the new
# one, whole (for a moment between the renames it is absent). Hidden names are not profiles.
file(REMOVE_RECURSE ${profiles}/.Demo.new ${profiles}/.Demo.old)
file(MAKE_DIRECTORY ${profiles})
file(RENAME ${STAGE}/Profiles/Demo ${profiles}/.Demo.new)
if(EXISTS ${demo})
  file(RENAME ${demo} ${profiles}/.Demo.old)
endif()
file(RENAME ${profiles}/.Demo.new ${demo})
file(REMOVE_RECURSE ${profiles}/.Demo.old ${STAGE})

file(RENAME ${STAMP}.pending ${STAMP})
message(STATUS "Profiles/Demo made (today ${DEMO_TODAY})")
