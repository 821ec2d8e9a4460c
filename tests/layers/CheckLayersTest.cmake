# The layer check on tiny source trees: what it lets pass and what it names.
#
#   cmake -DCHECKER=<CheckLayers.cmake> -DWORK_DIR=<scratch folder> -P CheckLayersTest.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")

# One file of a case's tree: `text` follows a first line of its own.
function(add_source case path text)
  file(WRITE "${WORK_DIR}/${case}/${path}" "#pragma once\n${text}\n")
endfunction()

# Runs the checker on a case's tree: it must pass when no faults are given, else fail naming
# exactly the faults given.
function(expect_check case)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR}/${case} -P ${CHECKER}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  list(LENGTH ARGN expected_count)
  if(expected_count EQUAL 0)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${case}: the check failed a good tree:\n${output}")
    endif()
    return()
  endif()
  if(result EQUAL 0)
    message(FATAL_ERROR "${case}: the check passed a tree with faults:\n${output}")
  endif()
  if(NOT output MATCHES "${expected_count} layer fault")
    message(FATAL_ERROR "${case}: expected ${expected_count} faults named:\n${output}")
  endif()
  foreach(fault IN LISTS ARGN)
    string(FIND "${output}" "${fault}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${case}: '${fault}' not named:\n${output}")
    endif()
  endforeach()
endfunction()

set(case downward_and_sideways_includes_pass)
add_source(${case} record/Trace.h "#include \"common/Text.h\"")
add_source(${case} program/Start.cpp "#include \"measure/Controller.h\"")
add_source(${case} plot/ui/PlotWindow.cpp "#include \"stimulus/ui/StimWindow.h\"")
add_source(${case} stimulus/ui/StimWindow.h "#include <QWidget>\n#include \"widgets/Spin.h\"")
add_source(${case} widgets/Spin.h "#include \"plot/render/Image.h\"")
add_source(${case} plot/render/Image.cpp "#include <QImage>\n#include \"plot/Axis.h\"")
add_source(${case} app/Main.cpp "#include \"plot/ui/PlotWindow.h\"")
expect_check(${case})

# Brackets, semicolons and backslashes on earlier lines must not shift the line numbers.
set(case upward_includes_are_named_with_file_and_line)
add_source(${case} files/Table.cpp
           "// cells[0\n#define PAIR(a) a, \\\n  a;\n#include \"plot/Trace.h\"")
add_source(${case} record/Record.h "#include \"common/Text.h\"\n#include \"config/Keys.h\"")
expect_check(${case}
  "files/Table.cpp:5: includes plot/Trace.h (plot) from files"
  "record/Record.h:3: includes config/Keys.h (config) from record")

set(case qt_header_in_the_core_is_named)
add_source(${case} plot/Axis.cpp "#include <QString>")
add_source(${case} measure/Station.cpp "#include <QtCore/QTimer>")
add_source(${case} plot/render/Image.cpp "#include <QImage>")
expect_check(${case}
  "plot/Axis.cpp:2: includes the Qt header QString in the core"
  "measure/Station.cpp:2: includes the Qt header QtCore/QTimer in the core")

set(case the_widget_kit_and_drawing_stay_below_the_windows)
add_source(${case} widgets/Spin.cpp "#include \"plot/ui/PlotForm.h\"")
add_source(${case} plot/render/Image.h "#include \"widgets/Spin.h\"")
expect_check(${case}
  "widgets/Spin.cpp:2: includes plot/ui/PlotForm.h (windows) from widgets"
  "plot/render/Image.h:2: includes widgets/Spin.h (widgets) from render")

set(case a_folder_outside_the_layers_is_named)
add_source(${case} gadgets/Thing.h "")
expect_check(${case} "gadgets/Thing.h: lies in no layer's folder")
