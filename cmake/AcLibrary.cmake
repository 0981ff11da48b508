# ac_library(<name> <dir> [LIBS ...] [PRIVATE_LIBS ...])
# Builds every .cpp in <dir> into the static library <name>; a folder
# without sources yet gives an interface library, so dependents link anyway.
# LIBS are the libraries that its headers need too (users get them),
# PRIVATE_LIBS those that only its sources use.
#
# Link check (AC_LINK_CHECK): the objects of each static library are also
# linked into the shared object <name>_linkcheck with -Wl,--no-undefined against
# nothing but the libraries it declares (and what those declare). A
# library that calls into one it does not declare leaves an undefined
# symbol there and fails the build.
function(ac_library name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    if(AC_LINK_CHECK)
      # The library's own objects, then the library as a dependency for
      # what it declares (its archive adds nothing: every object is in).
      add_library(${name}_linkcheck SHARED $<TARGET_OBJECTS:${name}>)
      target_link_libraries(${name}_linkcheck PRIVATE ${name})
      target_link_options(${name}_linkcheck PRIVATE -Wl,--no-undefined)
      set_target_properties(${name}_linkcheck PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/linkcheck)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS} ${ARG_PRIVATE_LIBS})
  endif()
endfunction()
