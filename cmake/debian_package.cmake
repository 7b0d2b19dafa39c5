# The Debian package of the console program (cpack -G DEB), made to pass lintian: a maintainer
# the distributor names, the Debian changelog and the machine-readable copyright file in
# /usr/share/doc/tarnel, the description wrapped within 80 columns, and a binary stripped of its
# symbols and of the .comment and .note sections (the compiler's identification).
set(TARNEL_DEB_MAINTAINER "Tarnel Maintainers <maintainers@tarnel.invalid>" CACHE STRING
    "The Debian package's maintainer, \"Name <address>\"; a distributor names itself here")

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARNEL_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_STRIP_FILES ON)
# The long description only: CPack puts the summary first and indents every line by one blank.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
tarnel reads SFV files, computes the CRC-32 of every file they name and\n\
reports each file as good, bad or missing, with the counts of each SFV file.\n\
It skips files an earlier check found good, can rename bad files or leave\n\
marker files beside bad and missing ones, and creates new SFV files for a\n\
folder and its subfolders. Its output can be read as tab-separated rows.")

# The changelog (its first entry names the version of project(), cmake/release.cmake) with the
# maintainer filled in.
set(doc_out ${CMAKE_BINARY_DIR}/packaging/doc)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog ${doc_out}/changelog @ONLY)
add_custom_command(
    OUTPUT ${doc_out}/changelog.gz
    COMMAND gzip -9n -c ${doc_out}/changelog > ${doc_out}/changelog.gz
    DEPENDS ${doc_out}/changelog
    COMMENT "Compressing the Debian changelog")
add_custom_target(tarnel_debian_changelog ALL DEPENDS ${doc_out}/changelog.gz)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarnel)
install(FILES ${doc_out}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${doc_dir})

# Shell completion, where bash-completion and Debian's zsh look for it.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/completion/tarnel.bash
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME tarnel)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/completion/_tarnel
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)

# A stripped install (cpack with CPACK_STRIP_FILES, cmake --install --strip) also loses the
# sections strip leaves.
install(CODE "
if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarnel\"
        COMMAND_ERROR_IS_FATAL ANY)
endif()")
