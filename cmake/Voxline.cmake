# Build helpers shared by every layer. A new area adds a folder with a
# CMakeLists.txt that calls these; nothing here needs to change.

# A unity batch includes its sources, so GCC takes their file-local types for
# a header's (-Wsubobject-linkage) though each stays local to its batch.
set(VOXLINE_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Wno-subobject-linkage)

# Line tables only: sanitizer reports and backtraces keep their files and
# lines, and a build tree stays within a shared disk (full debug info made
# every test executable half a gigabyte, and a clean build ran the disk full).
add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-g1>)

if(VOXLINE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# lld links a test executable in a fraction of the time of the default
# linker; a build tree links about a hundred of them.
find_program(VOXLINE_LLD ld.lld)
if(VOXLINE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Build time: our own targets compile in unity batches (one compile of the
# shared headers and their inline code for several sources). VOXLINE_UNITY=OFF
# builds one unit per source, to find a unit that does not stand on its own.
# Batches of 16 cost a fifth less than batches of 8 in the client's core.
option(VOXLINE_UNITY "Compile each target's sources in unity batches" ON)
set(VOXLINE_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
# The shared precompiled headers (cmake/pch/) are off: over unity batches a
# unit spent as long with them as without (the inline code of the headers is
# compiled in every unit either way, and loading the header cost system time).
option(VOXLINE_PCH "Use the shared precompiled headers" OFF)

find_program(VOXLINE_CCACHE ccache)
if(VOXLINE_CCACHE)
  # The precompiled headers (the generated units' always, cmake/pch/ with
  # VOXLINE_PCH) need these to be cached at all: ccache cannot see through a
  # .gch which macros or time stamps a unit used, and it hashes the .gch
  # itself (-fpch-preprocess) instead of its time stamps.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${VOXLINE_CCACHE})
  if(VOXLINE_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  endif()
endif()

# voxline_fast_build(<target> [PCH app|test|base|none] [NO_UNITY]): unity batches and,
# where given, the shared precompiled header of that kind (made in cmake/pch/).
function(voxline_fast_build target)
  cmake_parse_arguments(A "NO_UNITY" "PCH" "" ${ARGN})
  if(VOXLINE_UNITY AND NOT A_NO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VOXLINE_UNITY_BATCH})
  endif()
  if(VOXLINE_PCH AND A_PCH AND NOT A_PCH STREQUAL "none")
    target_precompile_headers(${target} REUSE_FROM voxline_pch_${A_PCH})
  endif()
  voxline_plain_generated(${target})
endfunction()

# Code that Qt's generators write (moc, the QML type registration, the QML
# plugins, the QML cache) is Qt's, not ours: in the sanitizer tree it compiles
# without instrumentation and without the precompiled header (whose flags it
# no longer shares). Instrumenting it took about a third of that build and
# finds nothing in our code: the C++ it calls stays instrumented.
set(VOXLINE_PLAIN_FLAGS -fno-sanitize=all -g0)

# voxline_test_peer(<target>): a peer the tests run (the local service, the
# media peer). The sanitizers watch the client, not its stand-ins: in the
# sanitizer tree a peer compiles uninstrumented, so without that tree's
# precompiled header.
function(voxline_test_peer target)
  if(VOXLINE_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# voxline_plain_generated(<target>): the target's moc unit, uninstrumented.
function(voxline_plain_generated target)
  if(NOT VOXLINE_SANITIZE)
    return()
  endif()
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    get_target_property(bin ${target} BINARY_DIR)
    set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
      PROPERTIES COMPILE_OPTIONS "${VOXLINE_PLAIN_FLAGS}" SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# voxline_generated_pch_for(<target> <kind> [sources...]): these generated
# units of the target (all its .cpp units without sources) include the shared
# precompiled header of that kind first. GCC takes it only where the flags
# match and otherwise reads the header as it is (-Winvalid-pch says so).
function(voxline_generated_pch_for target kind)
  if(NOT VOXLINE_GENERATED_PCH OR NOT TARGET ${target})
    return()
  endif()
  set(srcs ${ARGN})
  if(NOT srcs)
    get_target_property(srcs ${target} SOURCES)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/voxline_pch_${kind}.dir)
  foreach(src ${srcs})
    if(src MATCHES "\\.cpp$")
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
        -include${dir}/cmake_pch.hxx -Winvalid-pch -fpch-preprocess)
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${dir}/cmake_pch.hxx.gch)
    endif()
  endforeach()
endfunction()

# voxline_generated_pch_qml(<target>): the QML module's generated units.
function(voxline_generated_pch_qml target)
  # The module's own generated units stand alone only in the sanitizer tree;
  # the optimised tree compiles them in its batches, which a source's own
  # options would break up.
  set(srcs "")
  if(VOXLINE_SANITIZE)
    get_target_property(srcs ${target} SOURCES)
  endif()
  set(own "")
  foreach(src ${srcs})
    if(src MATCHES "(_qmltyperegistrations\\.cpp|_qmlcache_batch_[0-9]+\\.cpp)$")
      list(APPEND own ${src})
    endif()
  endforeach()
  if(own)
    voxline_generated_pch_for(${target} generated ${own})
  endif()
  voxline_generated_pch_for(${target}_qmlcache generated)
  voxline_generated_pch_for(${target}plugin generated_plugin)
  voxline_generated_pch_for(${target}plugin_init generated_plugin)
endfunction()

# voxline_plain_generated_qml(<target>): also the QML module's generated units.
# The sanitizer tree's QML cache holds byte code only: the C++ that the QML
# compiler writes for every binding cost more to compile than the rest of the
# generated code together; the optimised tree keeps it.
function(voxline_plain_generated_qml target)
  if(NOT VOXLINE_SANITIZE)
    return()
  endif()
  set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  # Each QML file's byte code is a unit of its own, and most of its compile is
  # Qt's private header: the units are compiled in batches instead (each
  # file's data lives in a namespace of its own).
  get_target_property(srcs ${target} SOURCES)
  set(cache "")
  foreach(src ${srcs})
    if(src MATCHES "/\\.rcc/qmlcache/" AND NOT src MATCHES "_qmlcache_loader\\.cpp$")
      list(APPEND cache ${src})
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    elseif(src MATCHES "_qmltyperegistrations\\.cpp$")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS "${VOXLINE_PLAIN_FLAGS}" SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  set(batch 0)
  while(cache)
    list(LENGTH cache left)
    if(left GREATER VOXLINE_UNITY_BATCH)
      list(SUBLIST cache 0 ${VOXLINE_UNITY_BATCH} part)
      list(SUBLIST cache ${VOXLINE_UNITY_BATCH} -1 cache)
    else()
      set(part ${cache})
      set(cache "")
    endif()
    set(content "// Generated: a batch of the QML byte code units.\n")
    foreach(src ${part})
      string(APPEND content "#include \"${src}\"\n")
    endforeach()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_qmlcache_batch_${batch}.cpp)
    file(GENERATE OUTPUT ${out} CONTENT "${content}")
    target_sources(${target} PRIVATE ${out})
    set_source_files_properties(${out} TARGET_DIRECTORY ${target} PROPERTIES
      COMPILE_OPTIONS "${VOXLINE_PLAIN_FLAGS}" SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON
      OBJECT_DEPENDS "${part}" SKIP_AUTOMOC ON)
    math(EXPR batch "${batch} + 1")
  endwhile()
  foreach(generated ${target}_qmlcache ${target}plugin ${target}plugin_init)
    if(TARGET ${generated})
      target_compile_options(${generated} PRIVATE ${VOXLINE_PLAIN_FLAGS})
    endif()
  endforeach()
endfunction()

# Add every immediate subfolder of DIR that holds a CMakeLists.txt, in name order.
function(voxline_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

function(voxline_warnings target)
  target_compile_options(${target} PRIVATE ${VOXLINE_WARNINGS})
endfunction()

# voxline_library(<target> [SOURCES ...] [GLOB] [LIBS ...] [PCH kind|none] [NO_UNITY])
# A static library of one layer. GLOB takes every .cpp/.h of the folder tree.
function(voxline_library target)
  cmake_parse_arguments(A "GLOB;NO_UNITY" "PCH" "SOURCES;LIBS;INCLUDES" ${ARGN})
  set(srcs ${A_SOURCES})
  if(A_GLOB)
    file(GLOB_RECURSE globbed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(APPEND srcs ${globbed})
  endif()
  add_library(${target} STATIC ${srcs})
  target_link_libraries(${target} PUBLIC ${A_LIBS})
  if(A_INCLUDES)
    target_include_directories(${target} PUBLIC ${A_INCLUDES})
  endif()
  voxline_warnings(${target})
  if(NOT A_PCH)
    set(A_PCH base)
  endif()
  set(unity "")
  if(A_NO_UNITY)
    set(unity NO_UNITY)
  endif()
  voxline_fast_build(${target} PCH ${A_PCH} ${unity})
endfunction()

# voxline_qml_feature(<Name> [LIBS ...])
# The folder as a static QML module "Voxline.<Name>": every .qml, .cpp and .h
# beside this CMakeLists.txt (and below it) goes in. The executable and the QML
# tests link every registered feature.
function(voxline_qml_feature name)
  cmake_parse_arguments(A "" "" "LIBS;RESOURCES" ${ARGN})
  string(TOLOWER ${name} lower)
  set(target voxline_qml_${lower})
  file(GLOB_RECURSE qml RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qml ${CMAKE_CURRENT_SOURCE_DIR}/*.js)
  file(GLOB_RECURSE cpp CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target}
    URI Voxline.${name}
    VERSION 1.0
    RESOURCE_PREFIX /
    QML_FILES ${qml}
    SOURCES ${cpp}
    RESOURCES ${A_RESOURCES}
  )
  # Every engine looks for modules under qrc:/qt-project.org/imports: a copy
  # of the module's qmldir there (its "prefer" line points at the files under
  # qrc:/Voxline/<Name>/) lets any view import the module's QML types, not
  # only its C++ ones.
  get_target_property(module_dir ${target} QT_QML_MODULE_OUTPUT_DIRECTORY)
  qt_add_resources(${target} ${target}_imports PREFIX /qt-project.org/imports/Voxline/${name}
    BASE ${module_dir} FILES ${module_dir}/qmldir)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC voxline_core Qt6::Quick Qt6::QuickControls2 ${A_LIBS})
  voxline_warnings(${target})
  voxline_fast_build(${target} PCH app)
  voxline_plain_generated_qml(${target})
  voxline_generated_pch_qml(${target})
  set_property(GLOBAL APPEND PROPERTY VOXLINE_QML_FEATURES ${name})
endfunction()

# Link every QML feature into TARGET, with a generated unit that imports
# their static plugins. A unit of the target's own, not a header for its code
# to include: the tests of a folder share one executable, whose files would
# import every plugin once each.
function(voxline_link_qml_features target)
  get_property(features GLOBAL PROPERTY VOXLINE_QML_FEATURES)
  set(content "// Generated: imports the static QML modules of the client.\n#include <QtQml/qqmlextensionplugin.h>\n")
  foreach(f ${features})
    string(TOLOWER ${f} lower)
    target_link_libraries(${target} PRIVATE voxline_qml_${lower}plugin voxline_qml_${lower})
    string(REPLACE "." "_" cls "Voxline_${f}")
    string(APPEND content "Q_IMPORT_QML_PLUGIN(${cls}Plugin)\n")
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/generated/${target}/voxline_qml_plugins.cpp)
  file(GENERATE OUTPUT ${out} CONTENT "${content}")
  target_sources(${target} PRIVATE ${out})
  set(options "")
  if(VOXLINE_SANITIZE)
    set(options ${VOXLINE_PLAIN_FLAGS})
  endif()
  set_source_files_properties(${out} TARGET_DIRECTORY ${target} PROPERTIES GENERATED ON
    SKIP_UNITY_BUILD_INCLUSION ON SKIP_AUTOMOC ON COMPILE_OPTIONS "${options}")
endfunction()

# Most test executables declare no Qt class of their own: automoc's scan and
# its unit are spent for nothing there, once per executable.
function(voxline_moc_only_if_needed target)
  foreach(src ${ARGN})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(EXISTS ${abs})
      file(STRINGS ${abs} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(hits)
        return()
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
endfunction()

# In the sanitizer tree a test's own units compile unoptimised and under
# AddressSanitizer alone. Optimising them took more than half of their compile
# (the larger part of that build), and UBSan's checks on the test code were a
# third of what was left; neither buys anything for the client, whose own
# units stay at -O1 under both sanitizers in its libraries.
function(voxline_test_unit_flags target)
  if(VOXLINE_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=undefined)
  endif()
endfunction()

# voxline_test(<name> LABEL <area> SOURCES ... [LIBS ...] [ENV ...] [QML] [XVFB] [TIMEOUT s] [RUN_SERIAL] [ALONE])
# One GoogleTest test under CTest, labelled with its area. XVFB runs it on a
# virtual X server (xvfb-run, 1280x1024) instead of offscreen: screens whose
# look is checked need it, offscreen rendering does not draw all of Material.
#
# The tests of one folder share one executable, tests_<folder>, compiled in
# unity batches: each test unit read most of the client's headers and
# instantiated their templates again, and linked the whole client once more.
# Each test stays a CTest test of its own name, labels and properties, which
# runs that executable on its own suites (--gtest_filter); the target of its
# name builds the folder's executable. A test stands alone (an executable of
# its own) with ALONE, or where a file of it adds a global test environment
# (one would start in every test of the folder).
option(VOXLINE_TEST_FOLDERS "One test executable for the tests of a folder" ON)
function(voxline_test name)
  cmake_parse_arguments(A "QML;RUN_SERIAL;XVFB;ALONE" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  if(NOT A_LABEL)
    message(FATAL_ERROR "voxline_test(${name}): every test needs a LABEL")
  endif()
  set(sources "")
  foreach(src ${A_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${abs})
    if(abs MATCHES "\\.cpp$" AND EXISTS ${abs})
      file(STRINGS ${abs} global REGEX "AddGlobalTestEnvironment" LIMIT_COUNT 1)
      if(global)
        set(A_ALONE ON)
      endif()
    endif()
  endforeach()
  if(NOT VOXLINE_TEST_FOLDERS OR A_ALONE)
    _voxline_test_executable(${name} "${sources}" "${A_LIBS}" "${A_QML}")
    _voxline_add_test(${name} ${name} "" "${A_XVFB}" "${A_LABEL};${A_LABELS}" "${A_TIMEOUT}" "${A_RUN_SERIAL}" "${A_ENV}")
    return()
  endif()
  # Built by its folder's executable, made once the folder's list is read.
  add_custom_target(${name})
  set_property(DIRECTORY APPEND PROPERTY VOXLINE_FOLDER_TESTS ${name})
  foreach(key sources A_LIBS A_QML A_XVFB A_LABEL A_LABELS A_TIMEOUT A_RUN_SERIAL A_ENV)
    set_property(DIRECTORY PROPERTY VOXLINE_TEST_${name}_${key} "${${key}}")
  endforeach()
  get_property(deferred DIRECTORY PROPERTY VOXLINE_FOLDER_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY VOXLINE_FOLDER_DEFERRED ON)
    cmake_language(DEFER CALL _voxline_folder_tests)
  endif()
endfunction()

# The executable of a folder's tests, and a CTest test for each of them.
function(_voxline_folder_tests)
  get_property(tests DIRECTORY PROPERTY VOXLINE_FOLDER_TESTS)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(exe tests_${folder})
  set(all_sources "")
  set(all_libs "")
  set(qml "")
  set(owners "")
  foreach(name ${tests})
    foreach(key sources A_LIBS A_QML)
      get_property(${key} DIRECTORY PROPERTY VOXLINE_TEST_${name}_${key})
    endforeach()
    list(APPEND all_sources ${sources})
    list(APPEND all_libs ${A_LIBS})
    if(A_QML)
      set(qml ON)
    endif()
    # The suites of the test's own files: its filter. A suite in two tests'
    # files would run in both, so the folder refuses it.
    set(filter "")
    foreach(src ${sources})
      if(NOT src MATCHES "\\.cpp$" OR NOT EXISTS ${src})
        continue()
      endif()
      file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*[A-Za-z_][A-Za-z_0-9]*")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z_][A-Za-z_0-9]*).*" "\\1" suite "${line}")
        if(NOT suite IN_LIST filter)
          get_property(owner DIRECTORY PROPERTY VOXLINE_SUITE_${suite})
          if(owner AND NOT owner STREQUAL name)
            message(FATAL_ERROR "${folder}: the suite ${suite} is in the files of ${owner} and ${name}; rename one")
          endif()
          set_property(DIRECTORY PROPERTY VOXLINE_SUITE_${suite} ${name})
          list(APPEND filter ${suite})
        endif()
      endforeach()
    endforeach()
    if(NOT filter)
      message(FATAL_ERROR "${name}: no test suite found in its sources")
    endif()
    set_property(DIRECTORY PROPERTY VOXLINE_TEST_${name}_filter "${filter}")
  endforeach()
  list(REMOVE_DUPLICATES all_sources)
  list(REMOVE_DUPLICATES all_libs)
  _voxline_test_executable(${exe} "${all_sources}" "${all_libs}" "${qml}")
  foreach(name ${tests})
    add_dependencies(${name} ${exe})
    get_property(filter DIRECTORY PROPERTY VOXLINE_TEST_${name}_filter)
    # Suite.Test, Prefix/Suite.Test/N (value-parameterised), Suite/N.Test (typed).
    set(patterns "")
    foreach(suite ${filter})
      list(APPEND patterns "${suite}.*" "*/${suite}.*" "${suite}/*")
    endforeach()
    list(JOIN patterns ":" patterns)
    foreach(key A_XVFB A_LABEL A_LABELS A_TIMEOUT A_RUN_SERIAL A_ENV)
      get_property(${key} DIRECTORY PROPERTY VOXLINE_TEST_${name}_${key})
    endforeach()
    _voxline_add_test(${name} ${exe} "--gtest_filter=${patterns}" "${A_XVFB}" "${A_LABEL};${A_LABELS}"
      "${A_TIMEOUT}" "${A_RUN_SERIAL}" "${A_ENV}")
  endforeach()
endfunction()

function(_voxline_test_executable exe sources libs qml)
  add_executable(${exe} ${sources})
  voxline_moc_only_if_needed(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE voxline_test_support ${libs})
  if(qml)
    voxline_link_qml_features(${exe})
  endif()
  voxline_warnings(${exe})
  voxline_test_unit_flags(${exe})
  voxline_fast_build(${exe} PCH test)
endfunction()

# _voxline_add_test(<name> <executable> <arguments> <xvfb> <labels> <timeout> <serial> <env>)
function(_voxline_add_test name exe arguments xvfb labels timeout serial env)
  if(xvfb)
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${exe}> ${arguments})
    list(APPEND env QT_QPA_PLATFORM=xcb)
  else()
    add_test(NAME ${name} COMMAND ${exe} ${arguments})
  endif()
  _voxline_test_properties(${name} "${labels}" "${timeout}" "${serial}" "${env}")
  # A view test of VOXLINE_UKRAINIAN_PASS runs again as <name>_uk with every
  # screenshot of the screen in Ukrainian, its texts checked (ui_checks.h).
  if(xvfb AND name IN_LIST VOXLINE_UKRAINIAN_PASS)
    add_test(NAME ${name}_uk COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${exe}> ${arguments})
    _voxline_test_properties(${name}_uk "i18n;ui" "${timeout}" "${serial}"
      "${env};VOXLINE_TEST_LANGUAGE=uk;VOXLINE_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/uk")
  endif()
endfunction()

# What every test gets: its labels, a time limit, offscreen Qt, the source and
# build folders, and sanitizers that stop at the first finding.
function(_voxline_test_properties name labels timeout serial env)
  if(NOT timeout)
    set(timeout 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VOXLINE_SOURCE_DIR=${CMAKE_SOURCE_DIR};VOXLINE_BINARY_DIR=${CMAKE_BINARY_DIR};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;${env}")
  if(serial)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  list(FIND VOXLINE_TEST_COSTS ${name} at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET VOXLINE_TEST_COSTS ${at} cost)
    set_tests_properties(${name} PROPERTIES COST ${cost})
  endif()
endfunction()

# voxline_script_test(<name> LABEL <area> [LABELS ...] COMMAND ... [ENV ...])
# A test that is a script or command rather than a test executable.
function(voxline_script_test name)
  cmake_parse_arguments(A "RUN_SERIAL" "LABEL;TIMEOUT" "COMMAND;ENV;LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${A_COMMAND})
  _voxline_test_properties(${name} "${A_LABEL};${A_LABELS}" "${A_TIMEOUT}" "${A_RUN_SERIAL}" "${A_ENV}")
endfunction()

# voxline_benchmark(<name> SOURCES ... [LIBS ...]) — built by voxline_benchmarks, never run by CTest.
function(voxline_benchmark name)
  cmake_parse_arguments(A "QML" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  voxline_moc_only_if_needed(${name} ${A_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VOXLINE_BENCH_TARGETS ${name})
  set_property(TARGET ${name} PROPERTY VOXLINE_BENCH_SOURCES ${A_SOURCES})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME bench_${name} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_LIBS})
  if(A_QML)
    voxline_link_qml_features(${name})
  endif()
  voxline_warnings(${name})
  voxline_fast_build(${name})
endfunction()

# _voxline_outside_libs(<out> libs...): the imported (outside) libraries these
# use, through our own libraries' public links.
function(_voxline_outside_libs out)
  set(todo ${ARGN})
  set(seen "")
  set(found "")
  while(todo)
    list(POP_FRONT todo l)
    if(NOT TARGET ${l} OR l IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${l})
    get_target_property(imported ${l} IMPORTED)
    if(imported)
      list(APPEND found ${l})
    else()
      get_target_property(next ${l} INTERFACE_LINK_LIBRARIES)
      if(next)
        list(APPEND todo ${next})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# voxline_benchmark_checks(): what keeps the benchmarks compiling in the
# optimised pass of `./voxline test` without building the client at -O2 for
# them (about four fifths of that pass). A benchmark that links only the
# platform libraries is built whole; every other one compiles its own sources
# as a check (an object library at -O0 with the benchmark's include paths and
# definitions, which links nothing of ours, so it waits for no other target).
# `./voxline bench` builds and links them all. Call it once all exist.
function(voxline_benchmark_checks)
  get_property(benches GLOBAL PROPERTY VOXLINE_BENCH_TARGETS)
  set(checks "")
  foreach(b ${benches})
    get_target_property(libs ${b} LINK_LIBRARIES)
    get_target_property(deps ${b} MANUALLY_ADDED_DEPENDENCIES)
    set(client OFF)
    foreach(l IN LISTS libs deps)
      if(l MATCHES "^(voxline_core|voxline_qml_.*|voxline)$")
        set(client ON)
      endif()
    endforeach()
    if(NOT client)
      list(APPEND checks ${b})
      continue()
    endif()
    get_target_property(srcs ${b} VOXLINE_BENCH_SOURCES)
    get_target_property(dir ${b} SOURCE_DIR)
    set(abs "")
    foreach(s ${srcs})
      get_filename_component(a ${s} ABSOLUTE BASE_DIR ${dir})
      list(APPEND abs ${a})
    endforeach()
    set(c ${b}_compile_check)
    add_library(${c} OBJECT EXCLUDE_FROM_ALL ${abs})
    voxline_moc_only_if_needed(${c} ${abs})
    # The paths and definitions as the benchmark sees them, its libraries'
    # included; the outside libraries linked as well keep their headers
    # system ones (no warnings of theirs).
    target_include_directories(${c} PRIVATE $<TARGET_PROPERTY:${b},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${c} PRIVATE $<TARGET_PROPERTY:${b},COMPILE_DEFINITIONS>)
    target_compile_options(${c} PRIVATE $<TARGET_PROPERTY:${b},COMPILE_OPTIONS> -O0 -g0)
    _voxline_outside_libs(outside ${libs})
    target_link_libraries(${c} PRIVATE ${outside})
    voxline_fast_build(${c})
    list(APPEND checks ${c})
  endforeach()
  add_custom_target(voxline_benchmarks_check)
  add_dependencies(voxline_benchmarks_check ${checks})
endfunction()

# The generated targets that only hold resources, the QML byte code or a
# plugin's import unit declare no Qt class: automoc's scan and its empty unit
# were spent for nothing there, a few hundred times a tree. Run once every
# target exists (at the end of the top folder, after Qt's own finalizers).
function(voxline_generated_without_moc)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      if(t MATCHES "(_resources_[0-9]+|_qmlcache|plugin_init)$")
        set_target_properties(${t} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
endfunction()
