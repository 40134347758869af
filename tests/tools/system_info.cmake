ardentwick_add_test(system_info_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/OsVersionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WMVersionExtractorTest.cpp
  LIBS tools)
