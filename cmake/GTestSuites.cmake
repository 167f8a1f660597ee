# Registers a GoogleTest program with CTest one suite to a process, not one
# test to a process: starting a sanitized test program costs about as much as
# a short test, and there are thousands of tests. A suite of more than
# SHARD_SIZE tests is split into shards of at most that many. A failing test
# is still named in gtest's own output, which CTest prints for a failed entry.
#
#   zv_gtest_suites(TARGET t [LAUNCHER cmd...] [FILTER negative-pattern]
#                   [SHARD_SIZE n] [TIMEOUT s] [COST_WEIGHT w] [ENVIRONMENT ...])
#
# The list of tests is read from the program (--gtest_list_tests, run without
# the launcher) when CTest starts, and again whenever the program is rebuilt.
# LAUNCHER runs before the program for every entry (the network tests' private
# namespaces: one namespace set per process). FILTER excludes tests by a gtest
# pattern list ("A.*:B.C"); DISABLED_ tests are left out as gtest leaves them.
# COST_WEIGHT scales the tests' count into CTest's COST, so that the entries
# that take long start first.

set(ZV_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake)

function(zv_gtest_suites)
  cmake_parse_arguments(ARG "" "TARGET;FILTER;SHARD_SIZE;TIMEOUT;COST_WEIGHT" "LAUNCHER;ENVIRONMENT" ${ARGN})
  if(NOT ARG_SHARD_SIZE)
    set(ARG_SHARD_SIZE 24)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(NOT ARG_COST_WEIGHT)
    set(ARG_COST_WEIGHT 1)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_suites")
  string(CONCAT content
    "set(ZV_EXE [==[$<TARGET_FILE:${ARG_TARGET}>]==])\n"
    "set(ZV_TARGET [==[${ARG_TARGET}]==])\n"
    "set(ZV_LAUNCHER [==[${ARG_LAUNCHER}]==])\n"
    "set(ZV_FILTER [==[${ARG_FILTER}]==])\n"
    "set(ZV_SHARD_SIZE ${ARG_SHARD_SIZE})\n"
    "set(ZV_TIMEOUT ${ARG_TIMEOUT})\n"
    "set(ZV_COST_WEIGHT ${ARG_COST_WEIGHT})\n"
    "set(ZV_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n"
    "set(ZV_TESTS_FILE [==[${base}_tests.cmake]==])\n"
    "if(EXISTS \"\${ZV_EXE}\")\n"
    "  if(NOT EXISTS \"\${ZV_TESTS_FILE}\" OR NOT \"\${ZV_TESTS_FILE}\" IS_NEWER_THAN \"\${ZV_EXE}\"\n"
    "     OR NOT \"\${ZV_TESTS_FILE}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include([==[${ZV_GTEST_SUITES_SCRIPT}]==])\n"
    "  endif()\n"
    "  include(\"\${ZV_TESTS_FILE}\")\n"
    "else()\n"
    "  add_test(${ARG_TARGET}_NOT_BUILT ${ARG_TARGET}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
