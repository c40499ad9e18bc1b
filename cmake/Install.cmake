# `cmake --install build --prefix P`: the program as P/bin/orvinel, the built game folder as
# P/share/orvinel (the program finds it there by itself), the launcher entry, its icons and
# the AppStream metainfo.
set(ORV_APP_ID org.orvinel.Orvinel)
set(ORV_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ORV_TITLE_SVG ${CMAKE_SOURCE_DIR}/content/art/interface/menu/bg/night.svg)
add_custom_command(
  OUTPUT ${ORV_ICON_DIR}/512x512/apps/${ORV_APP_ID}.png
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/make_icons.sh ${ORV_TITLE_SVG} ${ORV_ICON_DIR}
  DEPENDS ${ORV_TITLE_SVG} ${CMAKE_SOURCE_DIR}/tools/make_icons.sh
  COMMENT "Drawing the launcher icons from the title art")
add_custom_target(desktop-icons ALL DEPENDS ${ORV_ICON_DIR}/512x512/apps/${ORV_APP_ID}.png)

install(PROGRAMS $<TARGET_FILE:game> DESTINATION bin RENAME orvinel)
# The game folder as the build made it, without what runs in the build tree wrote into it.
install(DIRECTORY ${CMAKE_BINARY_DIR}/game/ DESTINATION share/orvinel
        PATTERN ".build" EXCLUDE
        PATTERN "save" EXCLUDE
        PATTERN "log.txt" EXCLUDE
        PATTERN "window.ini" EXCLUDE
        PATTERN "*.tmp" EXCLUDE
        PATTERN "*.ch1" EXCLUDE
        PATTERN "ka09cs.mp3" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${ORV_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${ORV_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${ORV_ICON_DIR}/ DESTINATION share/icons/hicolor)
