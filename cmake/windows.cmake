# The Windows program: windowed (no console), with its icon and version resource. The icon is
# drawn from the program's own picture by the picture renderer, like the PNGs.
function(velmora_windows_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  velmora_tool_command(mkpictures velmora_mkpictures)
  set(ico ${CMAKE_BINARY_DIR}/velmora.ico)
  set(picture ${CMAKE_SOURCE_DIR}/resources/pictures/reg_chiave01.svg)
  set(depends ${picture})
  if(NOT CMAKE_CROSSCOMPILING)
    list(APPEND depends velmora_mkpictures)
  endif()
  add_custom_command(OUTPUT ${ico}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${mkpictures} --icon ${ico} ${picture}
    DEPENDS ${depends}
    COMMENT "Drawing the program's icon")
  set(VELMORA_ICON ${ico})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/velmora.rc.in ${CMAKE_BINARY_DIR}/velmora.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/velmora.rc PROPERTIES OBJECT_DEPENDS ${ico})
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/velmora.rc)
endfunction()
