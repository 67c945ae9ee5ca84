# The distribution's hardening flags, as Debian's dpkg-buildflags gives them with every hardening
# feature on (stack protector, fortified functions, read-only relocations bound at start), for
# every target: the programs of the package are the build's own. Only in optimised builds (the
# fortified functions need the optimiser) and not with sanitizers or the fuzz targets, which
# bring their own checks.
option(MORV_HARDENING "Build with the distribution's hardening flags" ON)
# Whether this build's programs carry them: the package test checks them only then.
set(MORV_HARDENED OFF)
find_program(MORV_DPKG_BUILDFLAGS dpkg-buildflags)
if(MORV_HARDENING AND MORV_DPKG_BUILDFLAGS AND NOT MORV_FUZZ AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(MORV_HARDENING_COMPILE)
  set(MORV_HARDENING_LINK)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${MORV_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The hardening part only: the build keeps its own optimisation and debug flags.
    foreach(flag IN LISTS flags)
      if(flag MATCHES "^-D_FORTIFY_SOURCE=")
        list(APPEND MORV_HARDENING_COMPILE -U_FORTIFY_SOURCE ${flag})
      elseif(flag MATCHES "^-(fstack-protector|fstack-clash-protection|fcf-protection|Wformat|Werror=format-security)")
        list(APPEND MORV_HARDENING_COMPILE ${flag})
      elseif(flag MATCHES "^-Wl,-z,")
        list(APPEND MORV_HARDENING_LINK ${flag})
      endif()
    endforeach()
  endforeach()
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(MORV_HARDENED ON)
  endif()
  target_compile_options(morv_flags INTERFACE "$<${optimised}:${MORV_HARDENING_COMPILE}>")
  target_link_options(morv_flags INTERFACE "$<${optimised}:${MORV_HARDENING_LINK}>")
endif()
