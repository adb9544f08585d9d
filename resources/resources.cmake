# What an installed Zuvo lays out beside its executable (GNUInstallDirs): the
# desktop entry, the MIME package, the hicolor icons, the AppStream metadata,
# the man page and the licence. The icons are drawn as SVG; the PNGs are
# rendered from them at build time. Included from src/ui.cmake, so that the
# rendered icons and the desktop entry can be compiled into zuvo_share.
set(ZUVO_RESOURCES ${CMAKE_SOURCE_DIR}/resources)
set(ZUVO_GEN ${CMAKE_CURRENT_BINARY_DIR}/share)

find_program(ZUVO_RSVG_CONVERT rsvg-convert REQUIRED)

set(ZUVO_APPSTREAM_ID "org.example.zuvo" CACHE STRING "AppStream component id")
set(ZUVO_RELEASE_DATE "2026-12-20" CACHE STRING "Date of this version, for the metadata and the man page")
# The panel's WM_CLASS: Qt names it after the executable.
set(ZUVO_WM_CLASS zuvo)
set(ZUVO_DESKTOP_EXEC zuvo)
configure_file(${ZUVO_RESOURCES}/zuvo.desktop.in ${ZUVO_GEN}/applications/zuvo.desktop @ONLY)
configure_file(${ZUVO_RESOURCES}/zuvo.metainfo.xml.in
  ${ZUVO_GEN}/metainfo/${ZUVO_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${ZUVO_RESOURCES}/zuvo.1.in ${ZUVO_GEN}/man/man1/zuvo.1 @ONLY)

set(ZUVO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(ZUVO_ICONS "zuvo:apps" "application-x-zuvo-list:mimetypes")
set(ZUVO_ICON_PNGS)
foreach(icon IN LISTS ZUVO_ICONS)
  string(REPLACE ":" ";" parts ${icon})
  list(GET parts 0 name)
  list(GET parts 1 context)
  set(svg ${ZUVO_RESOURCES}/icons/${name}.svg)
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/${context})
  foreach(size IN LISTS ZUVO_ICON_SIZES)
    set(folder icons/hicolor/${size}x${size}/${context})
    set(png ${ZUVO_GEN}/${folder}/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZUVO_GEN}/${folder}
      COMMAND ${ZUVO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
      DEPENDS ${svg} VERBATIM)
    list(APPEND ZUVO_ICON_PNGS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/${folder})
  endforeach()
endforeach()

install(FILES ${ZUVO_GEN}/applications/zuvo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZUVO_RESOURCES}/zuvo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${ZUVO_GEN}/metainfo/${ZUVO_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZUVO_GEN}/man/man1/zuvo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zuvo)

# In the program: the window icon; the 32 x 32 pictures the association
# writes, rendered without blending and then put in its 16 colours
# (zuvo_palette_picture); and the desktop entry it writes in the user's
# folders.
set(ZUVO_EMBEDDED_ICONS)
foreach(size IN LISTS ZUVO_ICON_SIZES)
  list(APPEND ZUVO_EMBEDDED_ICONS ${ZUVO_GEN}/icons/hicolor/${size}x${size}/apps/zuvo.png)
endforeach()
foreach(name zuvo application-x-zuvo-list)
  set(png ${ZUVO_GEN}/icons/pixels/${name}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZUVO_GEN}/icons/pixels
    COMMAND ${ZUVO_RSVG_CONVERT} --stylesheet=${ZUVO_RESOURCES}/icons/pixels.css -w 32 -h 32
            -o ${png} ${ZUVO_RESOURCES}/icons/${name}.svg
    DEPENDS ${ZUVO_RESOURCES}/icons/${name}.svg ${ZUVO_RESOURCES}/icons/pixels.css VERBATIM)
  set(picture ${ZUVO_GEN}/icons/palette/${name}.png)
  add_custom_command(OUTPUT ${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZUVO_GEN}/icons/palette
    COMMAND zuvo_palette_picture ${png} ${picture}
    DEPENDS ${png} zuvo_palette_picture VERBATIM)
  list(APPEND ZUVO_EMBEDDED_ICONS ${picture})
endforeach()
set(ZUVO_QRC ${ZUVO_GEN}/zuvo_share.qrc)
set(qrc "<RCC>\n  <qresource prefix=\"/\">\n")
foreach(file IN LISTS ZUVO_EMBEDDED_ICONS ITEMS ${ZUVO_GEN}/applications/zuvo.desktop)
  file(RELATIVE_PATH alias ${ZUVO_GEN} ${file})
  string(APPEND qrc "    <file alias=\"${alias}\">${file}</file>\n")
endforeach()
string(APPEND qrc "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${ZUVO_QRC} CONTENT "${qrc}")
# A static library: share/ZuvoShare.cpp pulls the resources in with
# Q_INIT_RESOURCE(zuvo_share).
qt_add_resources(ZUVO_SHARE_SOURCES ${ZUVO_QRC})
target_sources(zuvo_share PRIVATE ${ZUVO_SHARE_SOURCES})
# Every size, also the ones not compiled in, for the install.
add_custom_target(zuvo_icons ALL DEPENDS ${ZUVO_ICON_PNGS})
