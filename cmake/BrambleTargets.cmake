# Helpers that give every library, test, benchmark and fuzzer the same shape.

# bramble_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library whose public include root is the repository root, so headers are
# included as "engine/base/Ref.h" or "src/storage/tables/ZCsv.h".
function(bramble_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# bramble_test(NAME SOURCES ... [DEPS ...] [LABELS ...] [RUN_WITH command ...] [LOCK resource]): a GoogleTest
# program registered test by test with CTest. The label "threads" marks programs whose code runs threads: the
# ThreadSanitizer run builds and runs just those. RUN_WITH runs the program (listing its tests and running
# each) through a command, e.g. one that provides a display; tests with the same LOCK never run at once.
function(bramble_test name)
  cmake_parse_arguments(ARG "" "LOCK" "SOURCES;DEPS;LABELS;RUN_WITH" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set(discovery "")
  if(ARG_RUN_WITH)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_RUN_WITH}")
    # Listed when CTest starts, one program after another, not by parallel build steps.
    set(discovery DISCOVERY_MODE PRE_TEST)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    BRAMBLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BRAMBLE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    BRAMBLE_PYTHON="${BRAMBLE_PYTHON}")
  set(lock "")
  if(ARG_LOCK)
    set(lock RESOURCE_LOCK ${ARG_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 ${discovery} PROPERTIES TIMEOUT 300 ${lock} LABELS "${ARG_LABELS}")
  if("threads" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY BRAMBLE_THREADED_TESTS ${name})
  endif()
endfunction()

# bramble_bench(NAME SOURCES ... [DEPS ...]): a Google Benchmark program.
function(bramble_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    BRAMBLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BRAMBLE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    BRAMBLE_PYTHON="${BRAMBLE_PYTHON}")
endfunction()

# bramble_fuzzer(NAME SOURCES ... [DEPS ...] [CORPUS dir] [RUNS n]): a libFuzzer target that
# CTest runs over its seed corpus and then for a bounded number of generated inputs, from a fixed random
# seed so that a clean run repeats (longer runs with other seeds are for people hunting faults).
function(bramble_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Threads::Threads)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${work})
  set(seeds "")
  if(ARG_CORPUS)
    set(seeds ${ARG_CORPUS})
  endif()
  add_test(NAME fuzz.${name}
           COMMAND ${name} -seed=1 -runs=${ARG_RUNS} -max_len=65536 -timeout=20 -rss_limit_mb=2048 ${work} ${seeds})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
endfunction()

# bramble_add_all_below(DIR): add_subdirectory for every folder below DIR, at any depth, that has a
# CMakeLists.txt. Such files never add each other, so two areas can grow side by side.
function(bramble_add_all_below dir)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(child ${list_file} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${child})
    add_subdirectory(${child} ${CMAKE_BINARY_DIR}/${rel})
  endforeach()
endfunction()

# bramble_folder_library(NAME [DEPS ...] [PRIVATE_DEPS ...]): the static library of one folder, made of
# every .cpp and .c file in it. Several people can add files to one folder without editing this call.
function(bramble_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(SORT sources)
  if(NOT sources)
    # A folder whose first files are still being written: an empty target keeps the tree configurable.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    return()
  endif()
  bramble_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
endfunction()
