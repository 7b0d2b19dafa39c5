# Settings for the project's own targets (never for GoogleTest).

# The Win32 build runs its tests under Wine through a wrapper that keeps a prefix in the build tree.
if(CMAKE_CROSSCOMPILING AND WIN32)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/cmake/wine-run.sh;${CMAKE_BINARY_DIR}/wine")
endif()

function(tarnel_target_defaults target)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 reports false -Wrestrict overlaps inside inlined std::string appends at -O2/-O3.
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(WIN32)
        # Sources are UTF-8, and so are the program's literals: the engine's text is UTF-8 on
        # Windows too (the window side converts it to UTF-16, the file formats to the code page).
        target_compile_options(${target} PRIVATE -finput-charset=UTF-8)
        target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    endif()
endfunction()

# The platform's sibling file: name_win32.cpp on Windows, name_posix.cpp elsewhere.
function(tarnel_platform_source out base)
    if(WIN32)
        set(${out} ${base}_win32.cpp PARENT_SCOPE)
    else()
        set(${out} ${base}_posix.cpp PARENT_SCOPE)
    endif()
endfunction()
