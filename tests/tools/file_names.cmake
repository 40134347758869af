ardentwick_add_test(file_names_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileNamesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DirectoriesTest.cpp
  LIBS tools)
