# Runs one benchmark program quickly (cmake -DPROGRAM=<path> -DREGISTRY=<file> -P runquick.cmake)
# and fails unless it ends well having printed its goal lines, each well formed with a finite
# ratio. What the ratios read is not checked: a quick run's timings say nothing.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env VN_BENCH_QUICK=1 BENCHMARK_MIN_TIME=0.000001
          SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VANTORIA_HEADLESS=1
          VANTORIA_REGISTRY=${REGISTRY} ${PROGRAM}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}\n${out}\n${err}")
endif()
string(REGEX MATCHALL "(^|\n)goal [^\n]*" lines "${out}")
list(LENGTH lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} printed no goal line\n${out}")
endif()
set(number "[0-9]+(\\.[0-9]+)?")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(NOT line MATCHES "^goal [a-z0-9_]+: ${number} \\(target (<=|>=) ${number}\\) (met|missed)$")
    message(FATAL_ERROR "${PROGRAM}: a malformed goal line: '${line}'\n${out}")
  endif()
endforeach()
message(STATUS "${count} goal lines")
