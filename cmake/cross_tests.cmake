# The test folders of a cross build (cmake/mipsel-linux.cmake): the PC tools' libraries that build
# for the target, then every tests/<area> except those that need a library the target lacks
# (image writers and the like), and those that need a library of a folder left out. Each folder
# left out is named at configure time, with the library it needs.
find_package(GTest REQUIRED)
include(GoogleTest)
find_package(benchmark QUIET)

# Tool folders with libraries the tests use that need nothing beyond the C++ library and the
# simulated console: the editions and their glyph file, the checker, and the plugin on the simulated
# console (the preview's folder stops before the image writers in a cross build).
foreach(tool i18n options stickfs edition checker preview)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tools/companion/${tool} ${CMAKE_BINARY_DIR}/tools/companion/${tool})
endforeach()

# Libraries that a cross build does not have: those of the PC tools not built above.
set(missing_libraries "")
file(GLOB tool_lists ${CMAKE_SOURCE_DIR}/tools/*/*/CMakeLists.txt)
foreach(list ${tool_lists})
    file(STRINGS ${list} lines REGEX "add_library\\(")
    foreach(line ${lines})
        string(REGEX REPLACE ".*add_library\\(([A-Za-z0-9_]+).*" "\\1" library "${line}")
        if(NOT TARGET ${library})
            list(APPEND missing_libraries ${library})
        endif()
    endforeach()
endforeach()

# Folders that name a missing library are left out, and so are their own libraries, until no
# folder left in names one. A folder that tests for it with if(TARGET library) copes.
file(GLOB test_lists ${CMAKE_SOURCE_DIR}/tests/*/CMakeLists.txt)
set(kept_lists ${test_lists})
set(changed TRUE)
while(changed)
    set(changed FALSE)
    foreach(list ${kept_lists})
        file(READ ${list} text)
        foreach(library ${missing_libraries})
            string(REGEX MATCH "[^A-Za-z0-9_]${library}[^A-Za-z0-9_]" needs "${text}")
            string(FIND "${text}" "TARGET ${library}" guarded)
            if(needs AND guarded EQUAL -1)
                get_filename_component(dir ${list} DIRECTORY)
                get_filename_component(area ${dir} NAME)
                message(STATUS "Cross build leaves out tests/${area}: it needs ${library}")
                list(REMOVE_ITEM kept_lists ${list})
                string(REGEX MATCHALL "add_library\\([A-Za-z0-9_]+" own "${text}")
                foreach(entry ${own})
                    string(REPLACE "add_library(" "" entry "${entry}")
                    list(APPEND missing_libraries ${entry})
                endforeach()
                set(changed TRUE)
                break()
            endif()
        endforeach()
    endforeach()
endwhile()

# The stick layer's lock tells a live holder from a stale one by the process's start time in
# /proc, which qemu's user mode fakes for a process reading its own entry but not another's: its
# tests mean nothing there, and the layer is a PC program's in any case.
list(REMOVE_ITEM kept_lists ${CMAKE_SOURCE_DIR}/tests/stickfs/CMakeLists.txt)
message(STATUS "Cross build leaves out tests/stickfs: the lock's tests need the host's /proc")

# The editions' tests run the simulator programs, which a cross build does not make.
list(REMOVE_ITEM kept_lists ${CMAKE_SOURCE_DIR}/tests/edition/CMakeLists.txt)
message(STATUS "Cross build leaves out tests/edition: it runs the simulator programs")

foreach(list ${kept_lists})
    get_filename_component(dir ${list} DIRECTORY)
    get_filename_component(area ${dir} NAME)
    add_subdirectory(${dir} ${CMAKE_BINARY_DIR}/tests/${area})
endforeach()
