# The program as a desktop application: the executable, and where the desktop expects
# them, its menu entry, its icon and its description for software centres.
include(GNUInstallDirs)

set(morvane_icons ${PROJECT_SOURCE_DIR}/resources/icons)

if(WIN32)
  # The icon of the executable itself, shown by Explorer and the taskbar (the window icon
  # comes from the Qt resources).
  morvane_windows_resources(morvane "Morvane"
    ICON ${MORVANE_ICO})
endif()

install(TARGETS morvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
  # The freedesktop.org menu entry, and the icon in the hicolor theme that every icon
  # theme falls back to.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/${MORVANE_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # What software centres show; its id is the menu entry's name.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/${MORVANE_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # Each size that resources/icons holds, as morvane_SIZE.png.
  file(GLOB icon_files ${morvane_icons}/morvane_*.png)
  foreach(icon_file ${icon_files})
    string(REGEX REPLACE ".*/morvane_([0-9]+)\\.png$" "\\1" size ${icon_file})
    install(FILES ${icon_file}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME morvane.png)
  endforeach()
endif()
