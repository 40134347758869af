ardentwick_add_test(tools_errors_tests
  SOURCES ErrorsTest.cpp TextFilesTest.cpp
  LIBS tools)
