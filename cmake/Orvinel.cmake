# Helpers shared by the module CMakeLists files.

# orv_module(NAME <target> DIRS <dir>... [RECURSE] [DEPS <target>...])
# A static library of every .cpp in the given folders (an interface library while a
# folder has no sources yet), with the source root on the include path.
function(orv_module)
  cmake_parse_arguments(M "RECURSE" "NAME" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${M_DIRS})
    if(M_RECURSE)
      file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp)
    else()
      file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp)
    endif()
    list(APPEND srcs ${s})
  endforeach()
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs})
    target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
endfunction()

# Every library of the game, for tools, tests and benchmarks that may touch any of them.
set(ORV_ALL_LIBS game_extras game_frontend game_menus game_play game_scene game_script
    game_state newlib a_lib platform CACHE INTERNAL "")

# orv_unit_test(NAME <name> SOURCES <files>... LIBS <targets>...)
function(orv_unit_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 30)
endfunction()
