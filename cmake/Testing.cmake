# nas_add_test(NAME SOURCES file... LIBS target...)
# One GoogleTest program per package area; CTest lists each test case.
enable_testing()
include(GoogleTest)
find_package(GTest REQUIRED)

function(nas_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} nas_test_main GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT 120)
endfunction()
