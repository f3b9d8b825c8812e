# The shared precompiled headers: one small target each that makes the .gch,
# and every target of that kind reuses it (voxline_fast_build). Each links
# exactly the packages its header needs and none of our own libraries, so the
# header is ready before the first unit of ours compiles.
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
