# Debian's hardening flags for the optimised native builds: dpkg-buildflags gives the compiler
# and linker flags a Debian package is built with (fortified functions, the strong stack
# protector, format checks, full RELRO with immediate binding). The environment's
# DEB_BUILD_MAINT_OPTIONS wins when a package build sets it; otherwise every feature is on.
# Unoptimised builds (the sanitizer presets) go without: fortifying needs optimisation.
find_program(TARNEL_DPKG_BUILDFLAGS dpkg-buildflags)
if(TARNEL_DPKG_BUILDFLAGS AND NOT CMAKE_CROSSCOMPILING AND NOT TARNEL_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(default_hardening ON)
else()
    set(default_hardening OFF)
endif()
option(TARNEL_HARDENING "Build with the flags of dpkg-buildflags" ${default_hardening})

if(TARNEL_HARDENING)
    if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
        set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
    else()
        set(maint_options "hardening=+all")
    endif()
    # Run from the source folder, so that -ffile-prefix-map maps it to "." in the debug data.
    function(tarnel_buildflags out kind)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}"
                    ${TARNEL_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        set(${out} "${flags}" PARENT_SCOPE)
    endfunction()
    tarnel_buildflags(cppflags CPPFLAGS)
    tarnel_buildflags(cflags CFLAGS)
    tarnel_buildflags(cxxflags CXXFLAGS)
    tarnel_buildflags(ldflags LDFLAGS)
    string(APPEND CMAKE_C_FLAGS " ${cppflags} ${cflags}")
    string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${ldflags}")
endif()
