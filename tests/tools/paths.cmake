ardentwick_add_test(paths_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PathsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CdaTracksTest.cpp
  LIBS tools)
