# The headers of one folder, and nothing else, under the name an #include gives them
# ("core/program.h"): links in <build>/layers/<library>/<path>, one per header, made at
# configure time. A library's include path is its own such tree and those of the
# libraries it links, so a header of a layer above (or beside) is not found and the
# include fails to compile. Links per file, not per folder, so that a folder's
# sub-folders (each a library of its own) never come along with it.
function(sk_layer_headers name dir include_path)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${include_path})
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(h ${headers})
    get_filename_component(base ${h} NAME)
    file(CREATE_LINK ${h} ${root}/${include_path}/${base} SYMBOLIC)
  endforeach()
  target_include_directories(${name} PUBLIC ${root})
endfunction()

# One static library per source folder: every .cpp directly in the folder belongs to it,
# so adding a file never means editing a CMakeLists.txt. The rest of the arguments are
# what it links: the libraries of the layers below, whose headers it may include.
function(sk_folder_library name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${srcs})
  string(REGEX REPLACE "^src/" "" include_path ${dir})
  sk_layer_headers(${name} ${CMAKE_SOURCE_DIR}/${dir} ${include_path})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# GoogleTest's headers cost most of a test file's compile time: they are parsed
# once, into a header every test executable reuses (same options as the tests).
function(sk_test_pch)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp "")
  add_library(sk_test_pch OBJECT ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp)
  target_link_libraries(sk_test_pch PRIVATE sk_test_support GTest::gtest GTest::gmock)
  if(NOT SELKORAN_SANITIZE)
    target_compile_options(sk_test_pch PRIVATE -O1 -g0)
  endif()
  target_precompile_headers(sk_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string>
                            <vector>)
endfunction()

# One test executable per *_test.cpp file in a folder, so a half-finished test file in
# one place never stops the others from building.
function(sk_test_folder dir)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    set(exe t_${dir}_${base})
    add_executable(${exe} ${t})
    target_link_libraries(${exe} PRIVATE ${ARGN} sk_test_support GTest::gtest_main GTest::gmock)
    # Test code compiles at half the cost without full optimisation and debug
    # information; the code under test keeps the build's own flags.
    if(NOT SELKORAN_SANITIZE)
      target_compile_options(${exe} PRIVATE -O1 -g0)
    endif()
    target_precompile_headers(${exe} REUSE_FROM sk_test_pch)
    # Each takes a second at most: a test that hangs fails after a minute
    # instead of holding up the whole run.
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES LABELS ${dir} TIMEOUT 60)
  endforeach()
endfunction()
