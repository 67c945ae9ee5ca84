# cmake --install: the programs in bin/, the read-only data under share/morv/, the desktop entry,
# icons, AppStream metainfo, manual pages and bash completion. The user's files never go here:
# an installed Morv keeps them in $XDG_DATA_HOME/morv.
include(GNUInstallDirs)
set(MORV_APP_ID org.morv.Morv)
set(MORV_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/data/desktop)
# Directories made by the install are 755 whatever the umask of the one who builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS morv-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET morv)
  install(TARGETS morv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Only the build's data and its Demo go in; profiles made in the build's folder stay there.
set(MORV_SHARE ${CMAKE_INSTALL_DATADIR}/morv)
install(FILES ${MORV_INSTALL_DIR}/SNP_500.txt ${MORV_INSTALL_DIR}/price_i.txt ${MORV_INSTALL_DIR}/README.txt
        DESTINATION ${MORV_SHARE})
install(DIRECTORY ${MORV_INSTALL_DIR}/Prices ${MORV_INSTALL_DIR}/Prob_Death DESTINATION ${MORV_SHARE})
install(DIRECTORY ${MORV_INSTALL_DIR}/Profiles/Demo DESTINATION ${MORV_SHARE}/Profiles)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/credits DESTINATION ${MORV_SHARE}/docs)

if(TARGET morv)
  install(FILES ${MORV_DESKTOP_DIR}/${MORV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${MORV_DESKTOP_DIR}/${MORV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${MORV_DESKTOP_DIR}/${MORV_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${MORV_DESKTOP_DIR}/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${MORV_APP_ID}.png)
  endforeach()
endif()

install(FILES ${MORV_DESKTOP_DIR}/morv-cli.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME morv-cli)

# Manual pages compressed the way Debian wants them: best compression, no name or time stamp.
set(MORV_MAN_PAGES morv-cli)
if(TARGET morv)
  list(APPEND MORV_MAN_PAGES morv)
endif()
foreach(page IN LISTS MORV_MAN_PAGES)
  set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/docs/man/${page}.1 ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}.1
    VERBATIM)
  list(APPEND MORV_MAN_OUTPUTS ${out})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${MORV_MAN_OUTPUTS})
install(FILES ${MORV_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# What a Debian package must carry besides the program.
set(MORV_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${MORV_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/data/desktop/changelog ${MORV_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/desktop/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${MORV_CHANGELOG})
# The README is what the messages and manual pages send the user to: installed as it is, and
# copied beside the programs of the build's portable installation.
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/copyright ${MORV_CHANGELOG} ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morv)
configure_file(${CMAKE_SOURCE_DIR}/README.md ${MORV_INSTALL_DIR}/README.md COPYONLY)

# The package's programs are the build's own: the build takes the distribution's hardening flags.
include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)

# cpack -G DEB in the build folder: a package for /usr with the dependencies found from the
# shared libraries of the programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Morv developers")
set(CPACK_PACKAGE_CONTACT "The Morv developers <developers@morv.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "daily split between a leveraged and a plain S&P 500 fund")
# CPack puts the summary first and indents each line of the long text by one blank.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Morv tells a private investor who lives off a stock portfolio which share of
today's stock money to hold in a 3x leveraged S&P 500 fund (UPRO) rather than
a plain one (VOO), so that the chance of running out of money during the rest
of life stays within the accepted risk. It simulates historical days sorted
into 23 volatility groups and weights bankruptcies by mortality tables.
.
The package holds the desktop application morv and the command line morv-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The same files give the same package: their times come from SOURCE_DATE_EPOCH, or the commit's.
set(CPACK_MORV_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageTimes.cmake)
include(CPack)
