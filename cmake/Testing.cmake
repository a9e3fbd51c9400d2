# nas_add_test(NAME [WIDGETS] [PCH QT|FIXTURE|SDK|WIDGETS] SOURCES file... LIBS target...)
# One GoogleTest program per package; CTest lists each test case.
# WIDGETS gives the program a QApplication instead of a QCoreApplication, and
# runs its cases with MALLOC_PERTURB_ set.
# PCH names the precompiled headers by what the program links (default: SDK,
# or WIDGETS for widget programs).
enable_testing()
include(GoogleTest)
find_package(GTest REQUIRED)

# The sanitizers run the programs two to three times slower.
if(NAS_SANITIZE)
  set(NAS_TEST_TIMEOUT 300)
  set(NAS_TEST_DISCOVERY_TIMEOUT 90)
else()
  set(NAS_TEST_TIMEOUT 120)
  set(NAS_TEST_DISCOVERY_TIMEOUT 30)
endif()

function(nas_add_test name)
  cmake_parse_arguments(T "WIDGETS" "PCH" "SOURCES;LIBS" ${ARGN})
  set(main nas_test_main)
  set(pch SDK)
  set(environment)
  if(T_WIDGETS)
    set(main nas_test_main_widgets)
    set(pch WIDGETS)
    # glibc fills freed memory: a widget used after its deletion (inside Qt's
    # own code, which the sanitizers do not see) fails instead of passing by luck.
    set(environment ENVIRONMENT MALLOC_PERTURB_=165)
  endif()
  if(T_PCH)
    set(pch ${T_PCH})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock)
  nas_precompile(${name} ${pch} TESTS)
  # Parameterised cases are named by their suites' name generators; the
  # printed parameter stays out of the CTest name. Each case is labelled with
  # its program, so that `ctest -L` runs one program's cases.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${NAS_TEST_DISCOVERY_TIMEOUT}
    PROPERTIES TIMEOUT ${NAS_TEST_TIMEOUT} LABELS ${name} ${environment})
endfunction()

# GCC 12 destroys an aggregate built inside a co_await operand twice: the
# sources must build such values as named variables first. QCoro's wait for a
# signal resumes a wait that has ended: the sources use NextSignal. A coroutine
# of an object that may go while it waits checks after each wait that it lives.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME coawait_temporaries
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-coawait-temporaries ${PROJECT_SOURCE_DIR})
# The same check refuses QCoro's wait for a signal, and only it, in a sample.
add_test(NAME coawait_check_refuses_signal_waits
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-coawait-temporaries
          ${PROJECT_SOURCE_DIR}/scripts/check-coawait-samples/signal_wait.txt)
set_tests_properties(coawait_check_refuses_signal_waits PROPERTIES
  PASS_REGULAR_EXPRESSION "^signal_wait.txt:5: qCoro waits for a signal: use NextSignal\nsignal_wait.txt:6: [^\n]*\n$")
# Every spelling of the signal: any qCoro call with a second argument.
add_test(NAME coawait_check_refuses_signal_wait_spellings
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-coawait-temporaries
          ${PROJECT_SOURCE_DIR}/scripts/check-coawait-samples/signal_wait_spellings.txt)
set_tests_properties(coawait_check_refuses_signal_wait_spellings PROPERTIES
  PASS_REGULAR_EXPRESSION "^signal_wait_spellings.txt:5: [^\n]*\nsignal_wait_spellings.txt:6: [^\n]*\nsignal_wait_spellings.txt:7: [^\n]*\nsignal_wait_spellings.txt:8: [^\n]*\nsignal_wait_spellings.txt:9: [^\n]*\n$")
# A coroutine of a QObject that uses its owner after a wait with no check
# that it still lives, and only that, in a sample.
add_test(NAME coawait_check_refuses_unguarded_owners
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-coawait-temporaries
          ${PROJECT_SOURCE_DIR}/scripts/check-coawait-samples/owner_guard.txt)
set_tests_properties(coawait_check_refuses_unguarded_owners PROPERTIES
  PASS_REGULAR_EXPRESSION "^owner_guard.txt:23: Page::load uses m_loaded [^\n]*\nowner_guard.txt:34: Page::save uses count [^\n]*\nowner_guard.txt:41: Page::store uses m_loaded [^\n]*\nowner_guard.txt:50: a lambda in Page uses update [^\n]*\nowner_guard.txt:91: a coroutine lambda goes through page [^\n]*\n$")

# A connection that a test makes ends with the test: the tests give each one a
# context object of their own, and a test that fails crashes no later one.
add_test(NAME test_connections_check
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-test-connections ${PROJECT_SOURCE_DIR})
# The same check refuses a connection without a context, and only it, in a sample.
add_test(NAME test_connections_check_refuses_a_connection_without_a_context
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-test-connections
          ${PROJECT_SOURCE_DIR}/scripts/check-test-connections-samples/connections.txt)
set_tests_properties(test_connections_check_refuses_a_connection_without_a_context PROPERTIES
  PASS_REGULAR_EXPRESSION "^connections.txt:5: a connection without a context[^\n]*\nconnections.txt:6: [^\n]*\n$")
