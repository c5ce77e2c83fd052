# Helpers that keep each folder's CMakeLists.txt to a few lines.
#
#   suite_library(NAME <target> SOURCES <files...> [DEPS <targets...>] [PRIVATE_DEPS <...>])
#     A static library whose headers are included as "folder/file.h" from src/.
#   suite_test(NAME <target> SOURCES <files...> [DEPS <targets...>] [SHARDS <n>])
#     A GoogleTest executable; each test case becomes one CTest test, named as GoogleTest names
#     it. With SUITE_WHOLE_TESTS the program is one CTest test instead, or n of them (NAME/0 ..
#     NAME/n-1, GoogleTest's own sharding) where SHARDS says so: each case as its own process
#     costs the sanitizer build more in start-up than in testing, and a long program in shards
#     lets `ctest --parallel` keep every core busy to the end.
#     A path a test needs compiled in goes on the one source that uses it, never on the target:
#     paths in flags make the compiler cache miss in every other checkout.
#
# With SUITE_UNITY (on by default) both compile a target's sources eight at a time
# (SUITE_UNITY_BATCH; 0 puts a target's sources all in one batch): most of a
# translation unit's time goes to the headers and the inline code they bring, which a batch pays
# once. Names at file scope must then differ between the files of one target, anonymous
# namespaces included: a file added moves the others between batches, so any two may meet. A file
# that clashes goes under SKIP_UNITY_BUILD_INCLUSION at the end of its folder's CMakeLists.txt; a
# source with compile definitions of its own stays out of the batches by itself.

function(suite_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_target_properties(${ARG_NAME} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  suite_batch_sources(${ARG_NAME})
endfunction()

function(suite_batch_sources target)
  if(SUITE_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_BATCH})
  endif()
endfunction()

function(suite_test)
  # CASE_BY_CASE: the cases need a process each (one display session, one accessibility bus
  # per process), so the program is never run whole.
  cmake_parse_arguments(ARG "CASE_BY_CASE" "NAME;SHARDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} suite_test_data
    GTest::gtest GTest::gtest_main)
  suite_batch_sources(${ARG_NAME})
  if(SUITE_WHOLE_TESTS AND NOT ARG_CASE_BY_CASE)
    if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
      add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
      set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    else()
      # The long programs start first (CTest runs higher costs first while it has no times of
      # its own), so that no shard is left to run alone at the end.
      math(EXPR last "${ARG_SHARDS} - 1")
      foreach(shard RANGE ${last})
        add_test(NAME ${ARG_NAME}/${shard} COMMAND ${ARG_NAME})
        set_tests_properties(${ARG_NAME}/${shard} PROPERTIES COST 100 ENVIRONMENT
          "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
      endforeach()
    endif()
  else()
    # Values stay out of the names: a parameter struct printed into a name changes with it.
    gtest_discover_tests(${ARG_NAME}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
