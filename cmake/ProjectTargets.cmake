# A library of src/: the target orvask_<name> with the alias orvask::<name>, its headers included
# from src/ by their folder, the project's compile options linked privately.
#   orvask_add_library(<name> SOURCES … [PUBLIC …] [PRIVATE …] [AUTOMOC])
function(orvask_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "AUTOMOC" "" "SOURCES;PUBLIC;PRIVATE")
  set(target orvask_${name})
  add_library(${target} STATIC ${arg_SOURCES})
  add_library(orvask::${name} ALIAS ${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE} orvask::options)
  # Position-independent, so that the Python module (a shared object) can link the same
  # libraries as the programs; without semantic interposition, calls within a library are
  # still inlined and bound as in a program.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE
                         $<$<CXX_COMPILER_ID:GNU,Clang>:-fno-semantic-interposition>)
  if(arg_AUTOMOC)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
endfunction()
