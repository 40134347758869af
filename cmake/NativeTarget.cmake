# Native Linux build of the threading libraries, run under the sanitizers.
set(SANITIZE "" CACHE STRING "Sanitizers to build with: thread, or address,undefined")
if(SANITIZE)
  add_compile_options(-fsanitize=${SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all -g -O1)
  add_link_options(-fsanitize=${SANITIZE})
  # Any report fails the test; ardentwick_add_test gives every test these.
  set(ARDENTWICK_TEST_ENVIRONMENT
    "TSAN_OPTIONS=halt_on_error=1 exitcode=66 second_deadlock_stack=1"
    "ASAN_OPTIONS=halt_on_error=1 detect_leaks=1 exitcode=66"
    "UBSAN_OPTIONS=halt_on_error=1 print_stacktrace=1 exitcode=66")
endif()

find_package(Boost 1.74 REQUIRED COMPONENTS thread)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

add_library(deps_boost_thread INTERFACE)
target_link_libraries(deps_boost_thread INTERFACE Boost::thread Threads::Threads)

add_library(deps_gtest INTERFACE)
target_link_libraries(deps_gtest INTERFACE GTest::gmock GTest::gtest_main)

# The system's libcurl, under the name the Windows build gives its own.
find_package(CURL REQUIRED)
add_library(deps_curl INTERFACE)
target_link_libraries(deps_curl INTERFACE CURL::libcurl)
