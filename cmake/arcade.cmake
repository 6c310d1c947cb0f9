# Shared build settings: warnings, sanitizers and helpers for libraries and tests.

add_library(arcade_options INTERFACE)
target_compile_options(arcade_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough
  # g++ 12 reports string concatenation falsely under -Wrestrict (its bug 105329).
  -Wno-restrict)
if(ARCADE_SANITIZE)
  target_compile_options(arcade_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(arcade_options INTERFACE -fsanitize=address,undefined)
endif()

# arcade_library(<target> SOURCES ... [DEPS ...])
# A library for one source folder; its headers are included as "<folder>/<file>.h".
function(arcade_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC arcade_options ${ARG_DEPS})
endfunction()

# arcade_test(<name> LABEL unit|integration SOURCES ... DEPS ...)
function(arcade_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE arcade_options GTest::gtest GTest::gtest_main ${ARG_DEPS})
  target_compile_definitions(${name} PRIVATE ARCADE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} PROPERTIES LABELS ${ARG_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()

# arcade_bench(<name> SOURCES ... DEPS ...)
function(arcade_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE arcade_options benchmark::benchmark bench_support ${ARG_DEPS})
endfunction()
