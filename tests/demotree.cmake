# Writes the demo tree once per build into DIR with the mkcontent program MKCONTENT, for the
# tests to copy; a tree half written by a failed run is removed.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
# Leaks are checked as in the tests (scripts/test), with the same options and suppressions.
set(ENV{ASAN_OPTIONS}
    "detect_leaks=1:intercept_tls_get_addr=0:quarantine_size_mb=32:malloc_context_size=8:allocator_release_to_os_interval_ms=-1:clear_shadow_mmap_threshold=1073741824")
set(ENV{LSAN_OPTIONS} "suppressions=${SUPPRESSIONS}:print_suppressions=0")
execute_process(COMMAND "${MKCONTENT}" "${DIR}" RESULT_VARIABLE rc OUTPUT_QUIET
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE "${DIR}")
  message(FATAL_ERROR "mkcontent failed (${rc}):\n${err}")
endif()
