# Fails when a file under SOURCE_DIR includes a project header of a higher layer, or when a
# file of the Qt-free core includes a Qt header. Every offending include is named with its
# file and line, so one run shows the whole list.
#
#   cmake -DSOURCE_DIR=<the src folder> -P CheckLayers.cmake
#
# A file's layer is its folder: the core's subsystems bottom to top, then the drawing library,
# the shared widget kit, the windows (every `ui/` folder: windows of different subsystems are
# one layer and may use each other) and the programs.

cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR is not a folder: '${SOURCE_DIR}'")
endif()

set(core_layers common record config files stimulus audio plot calibration measure postprocess
                thielesmall script program)
set(layers ${core_layers} render widgets windows app)

# The layer of a path relative to the src folder ("plot/ui/TPlotForm.h"); empty when it lies in
# no layer's folder.
function(layer_of path out)
  if(path MATCHES "^app/")
    set(layer app)
  elseif(path MATCHES "(^|/)ui/")
    set(layer windows)
  elseif(path MATCHES "^plot/render/")
    set(layer render)
  elseif(path MATCHES "^widgets/")
    set(layer widgets)
  elseif(path MATCHES "^([^/]+)/")
    set(layer "${CMAKE_MATCH_1}")
    if(NOT layer IN_LIST core_layers)
      set(layer "")
    endif()
  else()
    set(layer "")
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp"
     "${SOURCE_DIR}/*.inc")
list(SORT sources)
list(FIND layers program top_core_rank)

set(faults "")
foreach(file IN LISTS sources)
  layer_of("${file}" file_layer)
  if(file_layer STREQUAL "")
    list(APPEND faults "${file}: lies in no layer's folder")
    continue()
  endif()
  list(FIND layers ${file_layer} file_rank)

  # One list entry per line: characters that CMake lists treat specially are blanked first.
  file(READ "${SOURCE_DIR}/${file}" text)
  string(REGEX REPLACE "[][;\\\\]" " " text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      layer_of("${header}" header_layer)
      # Headers outside every layer's folder (generated files, neighbours) have no rank.
      if(NOT header_layer STREQUAL "")
        list(FIND layers ${header_layer} header_rank)
        if(header_rank GREATER file_rank)
          list(APPEND faults
               "${file}:${line_number}: includes ${header} (${header_layer}) from ${file_layer}")
        endif()
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(Q[A-Za-z0-9_]*(/[^>]*)?)>"
           AND file_rank LESS_EQUAL top_core_rank)
      list(APPEND faults "${file}:${line_number}: includes the Qt header ${CMAKE_MATCH_1} in the core")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "${count} layer fault(s) under ${SOURCE_DIR}:\n${report}")
endif()
list(LENGTH sources count)
message(STATUS "Layers hold: ${count} files, no include points up")
