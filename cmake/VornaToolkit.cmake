# Folder toolkits. Each source folder of the module is an object library that sees the
# public headers, the core (its public headers and the internal ones of core/internal),
# and the private headers of the toolkits it names under USES,
# and nothing else: a file that includes a private header of a folder it may not use
# fails to compile. The objects of every toolkit are linked into the one shared library
# VornaAdvGeom (see the top-level CMakeLists.txt).
#
#   vorna_add_toolkit(<folder> [USES <toolkit>...] SOURCES <file.cxx>...)
#
# defines the target vorna_<folder> and appends it to the global property VORNA_TOOLKITS.
function(vorna_add_toolkit name)
  cmake_parse_arguments(TK "" "" "USES;SOURCES" ${ARGN})
  if(NOT TK_SOURCES)
    message(FATAL_ERROR "toolkit ${name}: no SOURCES listed")
  endif()
  set(target vorna_${name})
  add_library(${target} OBJECT ${TK_SOURCES})
  # A toolkit's own folder is the private header directory its users see.
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/include)
  # The core's internal headers, passed on to whatever sees this toolkit's folder.
  target_link_libraries(${target} PUBLIC VornaCoreInternal)
  foreach(used ${TK_USES})
    if(NOT TARGET vorna_${used})
      message(FATAL_ERROR "toolkit ${name} uses ${used}, which is not defined before it")
    endif()
    target_link_libraries(${target} PUBLIC vorna_${used})
  endforeach()
  target_link_libraries(${target} PRIVATE VornaCore TBB::tbb Boost::headers ${VORNA_OCCT_LIBS})
  vorna_set_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY VORNA_TOOLKITS ${target})
endfunction()

# The private header directories a toolkit sees (its own and those of the toolkits it
# uses): tests of a folder get exactly these.
function(vorna_toolkit_include_dirs out name)
  set(${out} "$<TARGET_PROPERTY:vorna_${name},INTERFACE_INCLUDE_DIRECTORIES>" PARENT_SCOPE)
endfunction()
