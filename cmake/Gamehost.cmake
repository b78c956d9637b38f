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

# Layers, from the bottom: the engine folders (src/engine/*), then
#   res <- script <- net, view, update <- boot <- bind
# A host folder may link (and include) only folders of a lower rank; net, view and update share
# a rank, so none of them reaches another. The engine folders link only engine folders declared
# before them. gh_library refuses a link line that breaks this, and each folder's build runs
# CheckLayers.cmake, which fails naming the file and the include when a source includes a
# folder its library does not link.
set(GH_HOST_RANK_res 1)
set(GH_HOST_RANK_script 2)
set(GH_HOST_RANK_net 3)
set(GH_HOST_RANK_view 3)
set(GH_HOST_RANK_update 3)
set(GH_HOST_RANK_boot 4)
set(GH_HOST_RANK_bind 5)

# The layer rank of a folder prefix ("engine/core" -> 0, "res" -> 1); "" when it is no layer.
function(_gh_rank prefix out)
  if(prefix MATCHES "^engine/")
    set(${out} 0 PARENT_SCOPE)
  elseif(DEFINED GH_HOST_RANK_${prefix})
    set(${out} ${GH_HOST_RANK_${prefix}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The folder prefixes a layer target may include: its own and those of every layer it links,
# transitively. Libraries that are no layer (packages, system libraries) are skipped.
function(_gh_allowed name deps out)
  set(allowed ${ARGN})
  foreach(dep ${deps})
    get_property(known GLOBAL PROPERTY GH_LAYER_ALLOWED_${dep} SET)
    if(known)
      get_property(dep_allowed GLOBAL PROPERTY GH_LAYER_ALLOWED_${dep})
      list(APPEND allowed ${dep_allowed})
    elseif(dep MATCHES "^gh_|^gamehost_")
      message(FATAL_ERROR "${name} links ${dep}, which is not declared yet: declare layers from the bottom up")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# Precompiled headers: the standard and third-party headers that most sources include, parsed
# once per target instead of once per source (with the sanitizers a test build spends
# a large part of its time reading them). gh_library and gh_tests call it; any other target
# calls gh_precompile(<target>) itself, with TESTS when it includes GoogleTest.
# GAMEHOST_PCH=OFF builds without them, which checks that every source includes what it uses.
# Off by default in Release: GCC 12 at -O3 reports std::string copies in the precompiled
# headers as -Wstringop-overflow (the false positive that -Wno-restrict answers elsewhere).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(gh_pch_default OFF)
else()
  set(gh_pch_default ON)
endif()
option(GAMEHOST_PCH "Precompile the common standard and third-party headers" ${gh_pch_default})
set(GH_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <optional> <span> <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>
  <fmt/format.h> <nlohmann/json.hpp>)
# Every target of a kind reuses one header, built once by a small target of its own
# (gh_pch_libs, gh_pch_tests) instead of once per target; OWN builds one for the target alone,
# for a target that does not see the packages' definitions (FMT_SHARED) the shared one holds.
function(gh_precompile target)
  if(NOT GAMEHOST_PCH)
    return()
  endif()
  set(headers ${GH_PCH_HEADERS})
  if("TESTS" IN_LIST ARGN)
    list(APPEND headers <gtest/gtest.h>)
    set(kind tests)
  else()
    set(kind libs)
  endif()
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  if("OWN" IN_LIST ARGN)
    target_precompile_headers(${target} PRIVATE ${headers})
    return()
  endif()
  set(provider gh_pch_${kind})
  if(NOT TARGET ${provider})
    set(src ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
    if(NOT EXISTS ${src})
      file(WRITE ${src} "// The translation unit that builds the shared precompiled header.\n")
    endif()
    add_library(${provider} OBJECT ${src})
    # The definitions of the packages every target of the kind links (fmt's FMT_SHARED,
    # GoogleTest's), so that the header is valid for all of them.
    target_link_libraries(${provider} PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
    if(kind STREQUAL "tests")
      target_link_libraries(${provider} PRIVATE GTest::gtest GTest::gmock)
      target_compile_definitions(${provider} PRIVATE
        GH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GH_BINARY_DIR="${PROJECT_BINARY_DIR}")
    endif()
    target_precompile_headers(${provider} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${provider})
endfunction()

# gh_unity(<target> [BATCH n]): compiles the target's sources in batches of n (8 by default) per
# translation unit, so that the headers and templates its sources share (the binding layer's,
# GoogleTest's) are parsed and instantiated once per batch instead of once per source. Larger
# batches pay where the sources share much and generate little (tests); where each source
# generates much code (bindings), GCC slows down on larger units. Sources of such a target keep
# their file-local names distinct. GAMEHOST_UNITY=OFF compiles them one by one.
option(GAMEHOST_UNITY "Batch the sources of template-heavy targets" ON)
function(gh_unity target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BATCH" "")
  if(NOT arg_BATCH)
    set(arg_BATCH 8)
  endif()
  if(GAMEHOST_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${arg_BATCH})
    # GCC 12, seeing more of a std::variant's uses in one unit, reports its string member as
    # maybe uninitialized where every path sets it (a known false positive).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()

# gh_library(NAME DIR [DEPS...]): a static library of every .cpp under DIR (recursively), linking
# DEPS. A folder without sources yet becomes an interface library, so later folders can be
# filled in without touching the build.
function(gh_library name dir)
  string(REGEX REPLACE "^src/" "" prefix "${dir}")
  _gh_rank("${prefix}" rank)
  foreach(dep ${ARGN})
    get_property(dep_prefixes GLOBAL PROPERTY GH_LAYER_PREFIXES_${dep})
    foreach(p ${dep_prefixes})
      _gh_rank("${p}" dep_rank)
      if(NOT rank STREQUAL "" AND NOT dep_rank STREQUAL "" AND NOT dep_rank LESS rank
         AND NOT (rank EQUAL 0 AND dep_rank EQUAL 0))
        message(FATAL_ERROR "${name} (${prefix}) may not link ${dep}: ${p} is not below ${prefix}")
      endif()
    endforeach()
  endforeach()
  _gh_allowed(${name} "${ARGN}" allowed ${prefix})
  set_property(GLOBAL PROPERTY GH_LAYER_ALLOWED_${name} ${allowed})
  set_property(GLOBAL PROPERTY GH_LAYER_PREFIXES_${name} ${prefix})

  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
  if(srcs)
    gh_coroutine_workaround("${srcs}")
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
    if(ARGN)
      gh_precompile(${name})
    else()
      gh_precompile(${name} OWN)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()

  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/*.h")
  if(files)
    set(stamp ${PROJECT_BINARY_DIR}/layers/${name}.ok)
    string(REPLACE ";" "," allowed_arg "${allowed}")
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DDIR=${dir} -DALLOWED=${allowed_arg} -DSTAMP=${stamp}
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
      DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
      COMMENT "Checking the includes of ${dir}"
      VERBATIM)
    add_custom_target(${name}_layers ALL DEPENDS ${stamp})
    if(srcs)
      add_dependencies(${name} ${name}_layers)
    endif()
  endif()
endfunction()

# gh_library_group(NAME LIBS...): an interface library standing for several layers at once.
function(gh_library_group name)
  _gh_allowed(${name} "${ARGN}" allowed)
  set(prefixes "")
  foreach(lib ${ARGN})
    get_property(p GLOBAL PROPERTY GH_LAYER_PREFIXES_${lib})
    list(APPEND prefixes ${p})
  endforeach()
  set_property(GLOBAL PROPERTY GH_LAYER_ALLOWED_${name} ${allowed})
  set_property(GLOBAL PROPERTY GH_LAYER_PREFIXES_${name} ${prefixes})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()

# gh_tests(NAME DIR [DEPS...]): one GoogleTest executable of every *_test.cpp under DIR,
# each test registered with ctest. Its sources are batched like a template-heavy library's:
# GoogleTest's macros and the fixtures' headers cost more than the tests themselves.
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
  gh_precompile(${name} TESTS)
  gh_unity(${name} BATCH 16)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
