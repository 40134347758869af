target_sources(tools PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Directories.cpp
)
target_link_libraries(tools PUBLIC shell32)
