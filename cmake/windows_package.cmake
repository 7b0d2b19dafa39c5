# The Windows program as its users get it: a ZIP of Tarnel.exe (stripped) with README.txt and
# LICENSE.txt in CR LF lines, and an installer made with NSIS (packaging/windows/tarnel.nsi.in).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(win_out ${CMAKE_BINARY_DIR}/packaging)

# The shipped program: the built one without its symbols and debug sections.
add_custom_command(
    OUTPUT ${win_out}/Tarnel.exe
    COMMAND ${CMAKE_STRIP} --strip-all -o ${win_out}/Tarnel.exe $<TARGET_FILE:Tarnel>
    DEPENDS Tarnel
    COMMENT "Stripping the shipped Tarnel.exe")

# Texts for Windows: CR LF line ends, and a UTF-8 mark when they hold more than ASCII.
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${win_out}/README.in.txt @ONLY)
set(windows_texts
    ${win_out}/README.in.txt README.txt
    ${CMAKE_SOURCE_DIR}/LICENSE LICENSE.txt)
set(windows_text_outputs)
while(windows_texts)
    list(POP_FRONT windows_texts source name)
    add_custom_command(
        OUTPUT ${win_out}/${name}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/windows_text.py ${source} ${win_out}/${name}
        DEPENDS ${source} ${CMAKE_SOURCE_DIR}/tools/windows_text.py
        COMMENT "Writing ${name} for Windows")
    list(APPEND windows_text_outputs ${win_out}/${name})
endwhile()
add_custom_target(tarnel_shipped ALL DEPENDS ${win_out}/Tarnel.exe ${windows_text_outputs})

install(PROGRAMS ${win_out}/Tarnel.exe DESTINATION .)
install(FILES ${windows_text_outputs} DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

# The installer, when makensis is there (Debian's nsis): build/win32/packages/tarnel-<version>-setup.exe.
find_program(TARNEL_MAKENSIS makensis)
if(TARNEL_MAKENSIS)
    set(TARNEL_INSTALLER ${CMAKE_BINARY_DIR}/packages/tarnel-${PROJECT_VERSION}-setup.exe)
    set(TARNEL_EXE ${win_out}/Tarnel.exe)
    set(TARNEL_README ${win_out}/README.txt)
    set(TARNEL_LICENSE ${win_out}/LICENSE.txt)
    set(TARNEL_ICON ${CMAKE_BINARY_DIR}/generated/resources/tarnel.ico)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/tarnel.nsi.in ${win_out}/tarnel.nsi @ONLY)
    add_custom_command(
        OUTPUT ${TARNEL_INSTALLER}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packages
        COMMAND ${TARNEL_MAKENSIS} -V2 -WX -NOCD ${win_out}/tarnel.nsi
        DEPENDS Tarnel ${win_out}/tarnel.nsi ${TARNEL_EXE} ${windows_text_outputs} ${TARNEL_ICON}
        WORKING_DIRECTORY ${win_out}
        COMMENT "Building the installer with makensis")
    add_custom_target(tarnel_installer ALL DEPENDS ${TARNEL_INSTALLER})
endif()
