# Installs a desktop program's launcher, AppStream metainfo and icons (hicolor theme:
# 16, 32 and 48 pixels drawn by make_icons, and the scalable picture).
function(zel_install_desktop app generic summary description)
  set(ZEL_APP ${app})
  set(ZEL_ID org.zeltools.${app})
  set(ZEL_GENERIC ${generic})
  set(ZEL_SUMMARY ${summary})
  set(ZEL_DESCRIPTION ${description})
  set(dir ${PROJECT_SOURCE_DIR}/common/desktop)
  configure_file(${dir}/app.desktop.in ${CMAKE_BINARY_DIR}/desktop/${ZEL_ID}.desktop @ONLY)
  configure_file(${dir}/app.metainfo.xml.in ${CMAKE_BINARY_DIR}/desktop/${ZEL_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/${ZEL_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/${ZEL_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 32 48)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ZEL_ID}.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/common/zeltools-icon.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ZEL_ID}.svg)
endfunction()
