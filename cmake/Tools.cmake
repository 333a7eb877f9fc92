# How a tool is built and installed: zel_add_tool, and zel_install_desktop for its launcher.
# Installs a desktop program's launcher, AppStream metainfo and icons (hicolor theme:
# 16, 32 and 48 pixels drawn by make_icons, and the scalable picture). Optional after the
# description: the MIME types it opens (the launcher then takes files: "Open With").
function(zel_install_desktop app generic summary description)
  set(ZEL_MIME_LINE "")
  set(ZEL_MIME_PROVIDES "")
  set(ZEL_EXEC_ARGS "")
  if(ARGN)
    list(JOIN ARGN ";" types)
    set(ZEL_MIME_LINE "MimeType=${types};\n")
    set(ZEL_EXEC_ARGS " %f")
    foreach(type ${ARGN})
      string(APPEND ZEL_MIME_PROVIDES "\n    <mediatype>${type}</mediatype>")
    endforeach()
  endif()
  set(ZEL_APP ${app})
  set(ZEL_ID org.zeltools.${app})
  set(ZEL_GENERIC ${generic})
  set(ZEL_SUMMARY ${summary})
  set(ZEL_DESCRIPTION ${description})
  set(dir ${PROJECT_SOURCE_DIR}/tool/desktop)
  configure_file(${dir}/app.desktop.in ${CMAKE_BINARY_DIR}/desktop/${ZEL_ID}.desktop @ONLY)
  configure_file(${dir}/app.metainfo.xml.in ${CMAKE_BINARY_DIR}/desktop/${ZEL_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/${ZEL_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/${ZEL_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 32 48)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ZEL_ID}.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/tool/zeltools-icon.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ZEL_ID}.svg)
endfunction()

# A Windows program's resources (icon 128, version, manifest) from tool/windows/, added
# to the target's sources.
function(zel_add_windows_resources target summary)
  set(ZEL_APP ${target})
  set(ZEL_SUMMARY ${summary})
  set(ZEL_ICON_FILE ${CMAKE_BINARY_DIR}/icons/zeltools.ico)
  # A program of its own manifest names it third (zelview: aware of each monitor's DPI).
  if(ARGC GREATER 2)
    set(ZEL_MANIFEST_FILE ${ARGV2})
  else()
    set(ZEL_MANIFEST_FILE ${PROJECT_SOURCE_DIR}/tool/windows/program.manifest)
  endif()
  set(rc ${CMAKE_BINARY_DIR}/windows/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/tool/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ZEL_ICON_FILE};${ZEL_MANIFEST_FILE}")
  add_dependencies(${target} icons)
endfunction()

# One of the three tools: its core library (dialog, check, operation, resources), the desktop
# program built from main.cpp with its launcher and icons, and its tests. On Windows the
# program draws its dialog with Win32; elsewhere with Qt.
function(zel_add_tool name)
  cmake_parse_arguments(T "" "GENERIC;SUMMARY;DESCRIPTION" "SOURCES;LIBS;TESTS;MIME" ${ARGN})
  add_library(${name}_core STATIC ${T_SOURCES})
  target_include_directories(${name}_core PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_core PUBLIC tool ${T_LIBS} PRIVATE zel_warnings)
  if(WIN32)
    add_executable(${name} WIN32 main.cpp)
    target_link_libraries(${name} PRIVATE ${name}_core platform_win32 zel_warnings)
    zel_add_windows_resources(${name} "${T_SUMMARY}")
    install(TARGETS ${name} RUNTIME DESTINATION .)
  elseif(ZEL_BUILD_QT)
    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE ${name}_core platform_qt zel_warnings)
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    zel_install_desktop(${name} "${T_GENERIC}" "${T_SUMMARY}" "${T_DESCRIPTION}" ${T_MIME})
  endif()
  if(ZEL_BUILD_TESTS)
    zel_add_test(${name}_test SOURCES ${T_TESTS} LIBS ${name}_core testsupport)
  endif()
endfunction()

# The MIME type of ZEL banks (glob *.zel), for the desktop's file managers.
set(ZEL_BANK_MIME application/x-zel-bank)
if(ZEL_BUILD_QT)
  install(FILES ${PROJECT_SOURCE_DIR}/tool/desktop/org.zeltools.zel-bank.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()
