# ardentwick_add_test(<name> SOURCES <files...> [LIBS <targets...>] [WINDOW] [TIMEOUT <s>])
# Builds one GoogleTest executable and registers it with CTest. Under the
# Windows build CTest runs it through Wine; WINDOW marks tests that open
# windows (they run under the test run's Xvfb either way). Under the
# sanitizers every test gets ARDENTWICK_TEST_ENVIRONMENT (cmake/NativeTarget.cmake).
function(ardentwick_add_test name)
  cmake_parse_arguments(T "WINDOW" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} deps_gtest)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(ARDENTWICK_TEST_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARDENTWICK_TEST_ENVIRONMENT}")
  endif()
  if(T_WINDOW)
    set_tests_properties(${name} PROPERTIES LABELS window RUN_SERIAL TRUE)
  endif()
endfunction()
