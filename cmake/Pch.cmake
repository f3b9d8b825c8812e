# The shared precompiled headers: one small target each that makes the .gch,
# and every target of that kind reuses it (voxline_fast_build). Each links
# exactly the packages its header needs and none of our own libraries, so the
# header is ready before the first unit of ours compiles.
# The units Qt's QML tools generate are small and spend nearly all their time
# on Qt's headers (a QML module has five of them, and the client thirty
# modules): those share a precompiled header in either tree, whatever
# VOXLINE_PCH says. A header's unit takes the flags of the units that use it.
function(_voxline_generated_pch kind)
  set(target voxline_pch_${kind})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/pch/${kind}.cpp
       CONTENT "// The unit that makes the ${kind} precompiled header.\n")
  add_library(${target} OBJECT ${CMAKE_BINARY_DIR}/generated/pch/${kind}.cpp)
  target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Qml)
  target_compile_definitions(${target} PRIVATE ${ARGN})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  if(VOXLINE_SANITIZE)
    target_compile_options(${target} PRIVATE ${VOXLINE_PLAIN_FLAGS})
  endif()
  target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${kind}.h)
endfunction()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  _voxline_generated_pch(generated)
  _voxline_generated_pch(generated_plugin QT_PLUGIN QT_STATICPLUGIN QT_DEPRECATED_WARNINGS)
  set(VOXLINE_GENERATED_PCH ON)
endif()

if(NOT VOXLINE_PCH)
  return()
endif()

function(_voxline_pch kind)
  set(target voxline_pch_${kind})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/pch/${kind}.cpp
       CONTENT "// The unit that makes the ${kind} precompiled header.\n")
  add_library(${target} OBJECT ${CMAKE_BINARY_DIR}/generated/pch/${kind}.cpp)
  target_link_libraries(${target} PRIVATE ${ARGN})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  voxline_warnings(${target})
  target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${kind}.h)
endfunction()

_voxline_pch(base Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
_voxline_pch(app Qt6::Core Qt6::Gui Qt6::Network Qt6::Qml Qt6::Quick QCoro6::Core nlohmann_json::nlohmann_json)
if(VOXLINE_TESTS)
  _voxline_pch(test Qt6::Core Qt6::Gui Qt6::Network Qt6::Qml Qt6::Quick Qt6::Test QCoro6::Core
    nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
endif()
