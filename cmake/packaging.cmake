# Packages, made by CPack from the version set once in project(): from the native build a Debian
# package of the console program (cpack -G DEB, cmake/debian_package.cmake), from the win32 build
# a ZIP of the Windows program (cpack -G ZIP) and its installer (cmake/windows_package.cmake).
set(CPACK_PACKAGE_NAME tarnel)
set(CPACK_PACKAGE_VENDOR "The Tarnel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check files against SFV lists and create SFV files")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
    include(cmake/windows_package.cmake)
else()
    include(cmake/debian_package.cmake)
endif()
include(CPack)
