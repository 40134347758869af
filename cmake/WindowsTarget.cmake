# Settings shared by every target of the Windows build.
set(DEPS_PREFIX "" CACHE PATH "Prefix of the MinGW dependencies built by scripts/build-deps.sh")
if(NOT EXISTS "${DEPS_PREFIX}/lib/libcurl.a")
  message(FATAL_ERROR "DEPS_PREFIX (${DEPS_PREFIX}) holds no dependency build; run scripts/build-deps.sh")
endif()

# Windows XP as the target: the same defines the dependencies are built with.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/xp-target-defines.txt xp_target_defines)
add_compile_definitions(${xp_target_defines})
add_compile_definitions(
  BOOST_THREAD_USE_LIB BOOST_ALL_NO_LIB
  CURL_STATICLIB
  WIN32_LEAN_AND_MEAN NOMINMAX)
include_directories(SYSTEM ${DEPS_PREFIX}/include)
# Our XP-clean winpthreads must be found before the toolchain's copy.
link_directories(BEFORE ${DEPS_PREFIX}/lib)
add_link_options(-static -static-libgcc -static-libstdc++)

add_library(deps_boost_thread INTERFACE)
target_link_libraries(deps_boost_thread INTERFACE ${DEPS_PREFIX}/lib/libboost_thread.a)

add_library(deps_curl INTERFACE)
target_link_libraries(deps_curl INTERFACE ${DEPS_PREFIX}/lib/libcurl.a ws2_32 advapi32)

add_library(deps_gtest INTERFACE)
target_link_libraries(deps_gtest INTERFACE
  ${DEPS_PREFIX}/lib/libgmock.a ${DEPS_PREFIX}/lib/libgtest_main.a ${DEPS_PREFIX}/lib/libgtest.a)

add_library(deps_sensapi INTERFACE)
target_link_libraries(deps_sensapi INTERFACE ${DEPS_PREFIX}/lib/libsensapi.a)

# Tests run through Wine in the private prefix that scripts/test-env.sh prepares.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-exec.sh)
