# Packages, made by CPack from the version set once in project(): from the native build a Debian
# package of the console program (cpack -G DEB), from the win32 build a ZIP of the Windows
# program with the README and the licence (cpack -G ZIP).
set(CPACK_PACKAGE_NAME tarnel)
set(CPACK_PACKAGE_VENDOR "The Tarnel developers")
set(CPACK_PACKAGE_CONTACT "The Tarnel developers <tarnel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check files against SFV lists and create SFV files")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
    install(TARGETS Tarnel RUNTIME DESTINATION .)
    install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win32)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_STRIP_FILES ON)
    # The long description only: CPack puts the summary first and indents every line itself.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Reads SFV files, computes the CRC-32 of every file they name and reports\n\
each as good, bad or missing; skips files an earlier check found good; creates SFV files.")
endif()
include(CPack)
