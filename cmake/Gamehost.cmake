# clang 14 cannot assemble coroutine bodies that carry both -fsanitize=function prologues and
# the fuzzer's coverage counters ("Cannot represent a difference across sections"): in the fuzz
# build, the sources that define coroutines are compiled without the function check.
function(gh_coroutine_workaround srcs)
  if(NOT (GAMEHOST_FUZZ AND GAMEHOST_SANITIZE))
    return()
  endif()
  foreach(src ${srcs})
    file(STRINGS ${src} uses REGEX "co_(await|yield|return)" LIMIT_COUNT 1)
    if(uses)
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=function)
    endif()
  endforeach()
endfunction()

# gh_library(NAME DIR [DEPS...]): a static library of every .cpp under DIR (recursively).
# A folder without sources yet becomes an interface library, so later folders can be
# filled in without touching the build.
function(gh_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
  if(srcs)
    gh_coroutine_workaround("${srcs}")
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# gh_tests(NAME DIR [DEPS...]): one GoogleTest executable of every *_test.cpp under DIR,
# each test registered with ctest.
function(gh_tests name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    GH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GH_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
