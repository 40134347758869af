# The child program of the process tests sits next to the test executable.
add_executable(processes_helper ${CMAKE_CURRENT_LIST_DIR}/ProcessesHelper.cpp)
target_link_libraries(processes_helper PRIVATE shell32 advapi32)

ardentwick_add_test(processes_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ProcessesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FoldersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShortcutsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AutorunTest.cpp
  LIBS tools)
add_dependencies(processes_tests processes_helper)
