# nas_add_screenshots(PROGRAM [SOURCES file...] LIBS target...)
# A program that renders pages into PNG files (scripts/screenshots), from
# tools/PROGRAM.cpp unless SOURCES names its files, on the shared start-up.
function(nas_add_screenshots program)
  cmake_parse_arguments(S "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT S_SOURCES)
    set(S_SOURCES tools/${program}.cpp)
  endif()
  add_executable(${program} ${S_SOURCES})
  target_link_libraries(${program} PRIVATE ${S_LIBS} nas_screenshot_support)
  nas_precompile(${program} WIDGETS)
endfunction()

# nas_add_page_package(NAME SOURCES file... LIBS target...
#   [TESTS file... [TEST_PROGRAM name] [TEST_LIBS target...] [TEST_INCLUDES dir...]]
#   [SCREENSHOTS program... [SCREENSHOT_LIBS target...]])
# A page package of the application: the library nas_pc_NAME over LIBS with
# the widget headers precompiled; the widget test program NAME_tests (or
# TEST_PROGRAM) from TESTS, linking the library, the SDK's test support, Qt
# Test and TEST_LIBS; and each SCREENSHOTS program from tools/PROGRAM.cpp,
# linking the library, the SDK's test support and SCREENSHOT_LIBS.
function(nas_add_page_package name)
  cmake_parse_arguments(P "" "TEST_PROGRAM"
    "SOURCES;LIBS;TESTS;TEST_LIBS;TEST_INCLUDES;SCREENSHOTS;SCREENSHOT_LIBS" ${ARGN})
  set(library nas_pc_${name})
  add_library(${library} STATIC ${P_SOURCES})
  target_link_libraries(${library} PUBLIC ${P_LIBS})
  # moc needs no other target built first.
  set_target_properties(${library} PROPERTIES AUTOGEN_ORIGIN_DEPENDS OFF)
  nas_precompile(${library} WIDGETS)

  if(P_TESTS AND (BUILD_TESTING OR NOT DEFINED BUILD_TESTING))
    set(tests ${name}_tests)
    if(P_TEST_PROGRAM)
      set(tests ${P_TEST_PROGRAM})
    endif()
    nas_add_test(${tests} WIDGETS
      SOURCES ${P_TESTS}
      LIBS ${library} ${P_TEST_LIBS} nas_sdk_test_support Qt6::Test)
    if(P_TEST_INCLUDES)
      target_include_directories(${tests} PRIVATE ${P_TEST_INCLUDES})
    endif()
  endif()

  foreach(program IN LISTS P_SCREENSHOTS)
    nas_add_screenshots(${program} LIBS ${library} ${P_SCREENSHOT_LIBS} nas_sdk_test_support)
  endforeach()
endfunction()
