# Build helpers shared by every folder.

# vn_sources(<var> <folders...>)
# Every .cpp of the folders, under the folder of the calling CMakeLists.txt.
function(vn_sources out)
  set(sources)
  foreach(dir ${ARGN})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# vn_library(<target> DIR <folders...> [DEPS <targets...>])
# A static library of every .cpp in its source folders; the repository root is the include root.
function(vn_library target)
  cmake_parse_arguments(ARG "" "" "DIR;DEPS" ${ARGN})
  vn_sources(sources ${ARG_DIR})
  if(NOT sources)
    # Headers only so far: keep the target so that its users link the same way.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  vn_unity_batches(${target})
endfunction()

# vn_unity_batches(<target>)
# A library source of ~150 lines pulls in thousands of header lines: with VN_UNITY_LIBS its
# sources compile in batches of up to VN_UNITY_LIBS_BATCH, each from one folder, and no two in a
# batch that define the same name at file scope (cmake/unitybatches.py reads them when cmake
# runs: after giving a file such a name, run cmake again). A clash it cannot see (two headers
# that define one name differently) keeps a file out by SKIP_UNITY_BUILD_INCLUSION. A source
# with compile options or definitions of its own always compiles alone. The batches of every
# library are planned at once, by vn_unity_plan() at the end of the top-level list.
function(vn_unity_batches target)
  if(NOT VN_UNITY_LIBS)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(paths)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${path})
    # Being reshaped file by file: compiled alone, an edit there rebuilds only itself.
    if(NOT folder MATCHES "^(missions/scripts|tools/mkcontent)/")
      list(APPEND paths ${path})
    endif()
  endforeach()
  if(NOT paths)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY VN_UNITY_ARGS --target ${target} ${paths})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP
                        UNITY_BUILD_UNIQUE_ID VN_UNITY_ID)
  # A type of a batched source that uses its unnamed namespace is no header's to warn about.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

function(vn_unity_plan)
  get_property(args GLOBAL PROPERTY VN_UNITY_ARGS)
  if(NOT args)
    return()
  endif()
  set(plan ${CMAKE_BINARY_DIR}/unitybatches.txt)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/unitybatches.py
                          ${VN_UNITY_LIBS_BATCH} ${plan} ${args}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cmake/unitybatches.py could not plan the libraries' batches")
  endif()
  file(READ ${plan} rows)
  string(STRIP "${rows}" rows)
  while(rows)
    list(POP_FRONT rows target path batch)
    get_filename_component(folder ${path} DIRECTORY)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES
                                UNITY_GROUP ${key}_${batch})
  endwhile()
endfunction()

# Sound and video settings of the caller that would lead a test away from the headless
# window, the offscreen GL context or the null sound output; every test runs without them.
set(VN_TEST_UNSET_ENV
  ALSOFT_DRIVERS ALSOFT_CONF AUDIODEV SDL_AUDIO_DRIVER SDL_VIDEO_DRIVER SDL_RENDER_DRIVER
  SDL_VIDEO_GL_DRIVER SDL_VIDEO_EGL_DRIVER SDL_OPENGL_LIBRARY SDL_VIDEO_X11_VISUALID DISPLAY
  WAYLAND_DISPLAY LIBGL_ALWAYS_SOFTWARE LIBGL_ALWAYS_INDIRECT GALLIUM_DRIVER
  MESA_LOADER_DRIVER_OVERRIDE MESA_GL_VERSION_OVERRIDE MESA_GLSL_VERSION_OVERRIDE EGL_PLATFORM
  VANTORIA_GFX VANTORIA_WINDOWED VANTORIA_TRACE VANTORIA_DIALOG_SCRIPT)

# The test sources' flags, which their precompiled header shares.
set(VN_TEST_COMPILE_OPTIONS $<$<CONFIG:RelWithDebInfo>:-Og -g1>
    $<$<CONFIG:Sanitize>:-O0 -fno-sanitize=null -fno-sanitize=alignment> -pthread)

# vn_test(<target> DIR <folders under tests/...> [DEPS <targets...>] [ENV <VAR=value...>]
#         [COST <seconds>] [SHARDS <count>] [EACH_CASE])
# One GoogleTest program per test folder, or per folder split into subfolders. By default every
# test case becomes a CTest test of its own, in a fresh process. With VN_TESTS_PER_PROGRAM the
# program runs all its cases in one process, split into SHARDS CTest tests (GoogleTest's
# sharding) where it runs long: a suite run then pays one program start per shard instead of one
# per case, and the cases must also pass after one another, as the missions of a campaign run in
# one process. COST marks a program whose tests run for many seconds: ctest starts them first
# when it has no times of its own yet (a clean build), so that none of them is left to run alone
# at the end. EACH_CASE keeps a fresh process for every case in either mode.
function(vn_test target)
  cmake_parse_arguments(ARG "EACH_CASE" "COST;SHARDS" "DIR;DEPS;ENV" ${ARGN})
  vn_sources(sources ${ARG_DIR})
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} vn_testsupport GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Sources batched together share one scope: two that define the same name at file scope fail
  # the build, and a macro or using-directive of one reaches those after it.
  # A source whose file-scope names would meet another's wraps them in namespace VN_UNITY_ID:
  # in a batch a macro that names it for that source alone, compiled alone a plain namespace.
  # The batches are named groups in the sources' order: CMake links numbered batches last to
  # first, which would register, and so run, the program's cases in another order.
  if(VN_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP
                          UNITY_BUILD_UNIQUE_ID VN_UNITY_ID)
    set(index 0)
    foreach(source IN LISTS sources)
      # From 1000, so that the names sort as their numbers do.
      math(EXPR batch "1000 + ${index} / ${VN_UNITY_TESTS_BATCH}")
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP batch${batch})
      math(EXPR index "${index} + 1")
    endforeach()
  endif()
  # The code under test is built optimised in its libraries; the test sources themselves gain
  # nothing from -O2, and a failing test's trace needs only line tables. Both together cost the
  # test programs two fifths of their compile time. Debug a test in a Debug build.
  # Under the sanitizers their instrumentation made -O1 cost the test sources twice the compile
  # time of -Og, and -Og a seventh more than -O0 (all test objects: 1,075 CPU-seconds against
  # 941), which finds the same faults in them; the time the cases run is the libraries'.
  # Parsing the test framework's header was about half of a test source's compile time: it is
  # parsed once, into a precompiled header every test source starts from. The header is only
  # taken with the flags it was made with, so every test source has the same: threads on
  # (which the window and sound libraries' users have from their flags already).
  # Of the checks, those of every pointer use (null and alignment) were a third of a test
  # source's compile time (test_missscripts' batch 125 CPU-seconds against 81). In the test
  # sources they find nothing another check does not: a null pointer read there faults and the
  # address checker names it, and the code under test keeps every check in its libraries.
  vn_test_precompiled_header()
  target_compile_options(${target} PRIVATE ${VN_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM vn_testpch)
  # Tests never touch the user's registry store nor need a display or sound card. The software
  # GL draws on the drawing thread whatever rasteriser thread count a test would ask for.
  set(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VANTORIA_HEADLESS=1
      VANTORIA_REGISTRY=${CMAKE_BINARY_DIR}/tests/${target}.registry ${ARG_ENV})
  set(unset "")
  foreach(var IN LISTS VN_TEST_UNSET_ENV)
    list(APPEND unset "${var}=unset:")
  endforeach()
  if(VN_TESTS_PER_PROGRAM AND NOT ARG_EACH_CASE)
    vn_test_per_program(${target} "${ARG_SHARDS}" "${ARG_COST}" "${env}" "${unset}")
    return()
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests passes its PROPERTIES on as one flat list, which keeps only the first
  # variable of an environment; a script of our own, read after the discovered tests, sets
  # the whole environment on them.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(WRITE ${script}
    "if(DEFINED ${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
    "    ENVIRONMENT [==[${env}]==]\n"
    "    ENVIRONMENT_MODIFICATION [==[${unset}]==])\n"
    "endif()\n")
  if(ARG_COST)
    file(APPEND ${script}
      "if(DEFINED ${target}_TESTS)\n"
      "  set_tests_properties(\${${target}_TESTS} PROPERTIES COST ${ARG_COST})\n"
      "endif()\n")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# The program that owns the test sources' precompiled header: built with their flags, and
# nothing else.
function(vn_test_precompiled_header)
  if(TARGET vn_testpch)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/tests/vn_testpch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
  add_executable(vn_testpch ${source})
  target_link_libraries(vn_testpch PRIVATE GTest::gtest)
  target_compile_options(vn_testpch PRIVATE ${VN_TEST_COMPILE_OPTIONS})
  target_precompile_headers(vn_testpch PRIVATE <gtest/gtest.h>)
  set_target_properties(vn_testpch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# The CTest tests of one program run whole, in SHARDS parts. A whole program runs for minutes
# under the sanitizers, past the suite's per-test limit.
function(vn_test_per_program target shards cost env unset)
  if(NOT shards)
    set(shards 1)
  endif()
  if(NOT cost)
    set(cost 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name ${target})
    set(shard_env ${env})
    if(shards GREATER 1)
      set(name ${target}.${index})
      list(APPEND shard_env GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
    endif()
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${shard_env}"
      ENVIRONMENT_MODIFICATION "${unset}"
      COST ${cost}
      TIMEOUT 1800)
  endforeach()
endfunction()

# vn_bench(<target> SOURCES <files...> [DEPS <targets...>])
function(vn_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
