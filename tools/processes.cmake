# Processes, folders, shortcuts and the Run key.
target_sources(tools PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Processes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shortcuts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Autorun.cpp
)
target_link_libraries(tools PUBLIC ole32 uuid shell32 advapi32)
