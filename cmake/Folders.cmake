# One static library per source folder: every .cpp directly in the folder belongs to it,
# so adding a file never means editing a CMakeLists.txt.
function(sk_folder_library name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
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
