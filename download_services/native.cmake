# The download library's platform-neutral part (the transfer, the pool, the
# services manager, the services and the server connection), built natively
# against the system's libcurl for the sanitizer runs. The factory converts
# wide strings with the Windows-only string tools and stays out.
find_package(CURL REQUIRED)

set(ds ${CMAKE_SOURCE_DIR}/download_services)
add_library(download_services STATIC
  ${ds}/detail/CurlGlobal.cpp
  ${ds}/detail/ReplyHeaders.cpp
  ${ds}/detail/Service.cpp
  ${ds}/detail/StatusFromCurlCode.cpp
  ${ds}/detail/CurlPool.cpp
  ${ds}/detail/ServicesManager.cpp
  ${ds}/detail/PooledService.cpp
  ${ds}/detail/LonerService.cpp
  ${ds}/detail/Observer.cpp
  ${ds}/detail/ServerConnection.cpp
  ${ds}/EndDownloads.cpp
)
target_include_directories(download_services PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(download_services PUBLIC tools active_objects CURL::libcurl)

