# Fails when a file under src/core includes a widget module or a file of the screens.
# Run at every build (cmake -DSOURCE_DIR=<repo> -P core_has_no_widgets.cmake).
file(GLOB_RECURSE core_files ${SOURCE_DIR}/src/core/*.cpp ${SOURCE_DIR}/src/core/*.h)
set(found "")
foreach(src ${core_files})
  file(STRINGS ${src} widget_includes
    REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](QtWidgets|QtPrintSupport|QtSvgWidgets|gui/|app/|Q(Widget|Dialog|Application|Label|LineEdit|PushButton|ComboBox|MessageBox|ScrollArea|AbstractButton|Printer|PrintDialog)[>\"])")
  if(widget_includes)
    string(APPEND found "\n  ${src}: ${widget_includes}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "a widget include has no place in src/core:${found}")
endif()
