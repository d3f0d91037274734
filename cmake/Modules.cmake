# The warnings every target of the project compiles with (and, with SLICE_WERROR, fails on).
# Designated initializers name only the fields that differ from their defaults (the effect
# presets): GCC's warning about the fields left out would flag exactly that.
add_library(slice_warnings INTERFACE)
target_compile_options(slice_warnings INTERFACE -Wall -Wextra -Wno-missing-field-initializers
                       $<$<BOOL:${SLICE_WERROR}>:-Werror>)

# The layers of src/, bottom first. A module may depend on modules of its own layer or below,
# never above; the check runs once every module is known (slice_check_layers).
set(SLICE_LAYERS platform framework feedback game ui scene)

# slice_module(<name> [DEPS <targets>...]): a static library from the *.cpp files of the current
# folder. Its headers are included by folder ("core/GameObject.h"), and only through the module's
# own include root: a module sees the headers of the modules it declares (and of what they
# declare), so an undeclared edge fails to compile.
function(slice_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  # The include root: a folder in the build tree holding one link, <folder> -> this folder.
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE slice_warnings)
  else() # a header-only module
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  # Its layer: the first folder below src/.
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${rel}")
  list(FIND SLICE_LAYERS ${layer} rank)
  if(rank LESS 0)
    message(FATAL_ERROR "slice_module(${name}): ${CMAKE_CURRENT_SOURCE_DIR} is in no layer of src/ (${SLICE_LAYERS})")
  endif()
  set_property(TARGET ${name} PROPERTY SLICE_LAYER ${rank})
  set_property(TARGET ${name} PROPERTY SLICE_DEPS ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY SLICE_MODULES ${name})
endfunction()

# Fails the configuration when a module depends on a module of a higher layer.
function(slice_check_layers)
  get_property(modules GLOBAL PROPERTY SLICE_MODULES)
  foreach(module IN LISTS modules)
    get_target_property(rank ${module} SLICE_LAYER)
    get_target_property(deps ${module} SLICE_DEPS)
    if(NOT deps)
      continue()
    endif()
    foreach(dep IN LISTS deps)
      if(NOT TARGET ${dep})
        continue()
      endif()
      get_target_property(dep_rank ${dep} SLICE_LAYER)
      if(dep_rank AND dep_rank GREATER rank)
        list(GET SLICE_LAYERS ${rank} from)
        list(GET SLICE_LAYERS ${dep_rank} to)
        message(FATAL_ERROR "module ${module} (layer ${from}) depends on ${dep} (layer ${to}): layers depend "
                            "downwards only (${SLICE_LAYERS}); offer a callback or an event in ${from} instead")
      endif()
    endforeach()
  endforeach()
endfunction()

# slice_tests(<name> [DEPS <targets>...]): one GoogleTest executable from the *.cpp files of the
# current folder; every test case becomes a CTest test, named without parameter dumps.
function(slice_tests name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_DEPS} slice_warnings GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
