file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path
    bin/glyphlens
    share/applications/glyphlens.desktop
    share/icons/hicolor/32x32/apps/glyphlens.png
    share/icons/hicolor/128x128/apps/glyphlens.png
    share/icons/hicolor/256x256/apps/glyphlens.png
    share/icons/hicolor/512x512/apps/glyphlens.png)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/glyphlens.desktop entry)
foreach(line "Exec=glyphlens" "Icon=glyphlens" "Type=Application")
  list(FIND entry "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
