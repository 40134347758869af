# OS version, edition and environment probes; the Media Player version.
target_sources(tools PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OsVersion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WMVersionExtractor.cpp
)
target_link_libraries(tools PUBLIC ole32 oleaut32)
