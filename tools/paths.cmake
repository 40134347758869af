target_sources(tools PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CdaTracks.cpp
)
