# The platform layer and the windows: Qt 6 Widgets and DBus, libmpv, libpulse, GIO,
# fontconfig.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets OpenGL OpenGLWidgets DBus)
find_package(PkgConfig REQUIRED)
find_package(X11 REQUIRED)
pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
# Only its header: the library is the one libmpv loads (platform/mpv/MpvFormatCheck).
pkg_check_modules(AVFORMAT REQUIRED libavformat)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET GLOBAL libpulse)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(GIO REQUIRED gio-2.0 gio-unix-2.0)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

include(GNUInstallDirs)

# zuvo_share: what the install lays out that the program carries too (the
# icons and the desktop entry); the resources are added by resources.cmake.
add_library(zuvo_share STATIC ${CMAKE_CURRENT_SOURCE_DIR}/share/ZuvoShare.h
  ${CMAKE_CURRENT_SOURCE_DIR}/share/ZuvoShare.cpp)
target_include_directories(zuvo_share PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zuvo_share PUBLIC Qt6::Gui)
# The build's own tool that makes the association's pictures in their 16
# colours (resources.cmake), so that the program carries them as it writes
# them.
add_executable(zuvo_palette_picture ${CMAKE_CURRENT_SOURCE_DIR}/share/palette/palette_picture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/share/palette/PalettePicture.h
  ${CMAKE_CURRENT_SOURCE_DIR}/share/palette/PalettePicture.cpp)
target_include_directories(zuvo_palette_picture PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zuvo_palette_picture PRIVATE Qt6::Gui)

# zuvo_platform: one interface per platform service (platform/*.h) and its
# backends, each in a folder named after its technology.
file(GLOB ZUVO_PLATFORM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/mpv/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/mpv/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/pulse/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/pulse/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/xdg/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/xdg/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/qt/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/dbus/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/dbus/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/fontconfig/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/fontconfig/*.cpp)
# zuvo_xdg_reads: the association's reads, which need GLib and GIO only; the
# helper that reads them ahead for the panel links only this and the core.
set(ZUVO_XDG_READS_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/xdg/XdgClassReader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/xdg/GioLibrary.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/xdg/XdgExec.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/xdg/XdgLaunchLink.cpp)
list(REMOVE_ITEM ZUVO_PLATFORM_SOURCES ${ZUVO_XDG_READS_SOURCES})
add_library(zuvo_xdg_reads STATIC ${ZUVO_XDG_READS_SOURCES})
target_include_directories(zuvo_xdg_reads PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${GIO_INCLUDE_DIRS})
target_link_libraries(zuvo_xdg_reads PUBLIC zuvo_core PkgConfig::GLIB ${CMAKE_DL_LIBS})
add_executable(zuvo-association ${CMAKE_CURRENT_SOURCE_DIR}/platform/xdg/helper/zuvo_association.cpp)
target_link_libraries(zuvo-association PRIVATE zuvo_xdg_reads)
set_target_properties(zuvo_xdg_reads zuvo-association PROPERTIES AUTOMOC OFF AUTORCC OFF)
install(TARGETS zuvo-association RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zuvo)

add_library(zuvo_platform STATIC ${ZUVO_PLATFORM_SOURCES})
# The Qt headers the platform layer and the windows share, parsed once: the
# windows and the executable reuse this precompiled header. The GLib code
# stays without it, since Qt's signals keyword clashes with GIO's headers.
target_precompile_headers(zuvo_platform PRIVATE
  <QApplication> <QDialog> <QLabel> <QListView> <QMenu> <QMouseEvent> <QPainter> <QPointer>
  <QPushButton> <QScreen> <QString> <QTimer> <QWidget> <QWindow>
  <functional> <memory> <string> <vector>)
file(GLOB ZUVO_GLIB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/xdg/*.cpp)
set_source_files_properties(${ZUVO_GLIB_SOURCES} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
target_link_libraries(zuvo_platform PUBLIC zuvo_core zuvo_xdg_reads zuvo_share Qt6::Widgets Qt6::DBus
  PkgConfig::GLIB PkgConfig::XCB PkgConfig::FONTCONFIG X11::X11 ${CMAKE_DL_LIBS})
# libmpv, libpulse and GIO are not linked: each is loaded on first use
# (platform/mpv/MpvLibrary, platform/pulse/PulseLibrary,
# platform/xdg/GioLibrary), so a start that plays nothing does not pay for
# libmpv's libraries, the panel does not wait for libpulse's, and GIO's are
# loaded only where the association is read. Nor are QtOpenGL and
# QtOpenGLWidgets: the GL video widget is a module of its own (below).
target_include_directories(zuvo_platform PUBLIC ${MPV_INCLUDE_DIRS} ${PULSE_INCLUDE_DIRS}
  ${GIO_INCLUDE_DIRS})

# The soname of a library the build finds, for loading it at run time.
function(zuvo_soname var name fallback)
  find_library(ZUVO_LIB_${name} NAMES ${name} HINTS ${ARGN} REQUIRED)
  execute_process(COMMAND objdump -p ${ZUVO_LIB_${name}} OUTPUT_VARIABLE dump ERROR_QUIET)
  string(REGEX MATCH "SONAME +([^ \n]+)" _ "${dump}")
  if(CMAKE_MATCH_1)
    set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${var} ${fallback} PARENT_SCOPE)
  endif()
endfunction()
zuvo_soname(ZUVO_LIBMPV_SONAME mpv libmpv.so.2 ${MPV_LIBRARY_DIRS})
zuvo_soname(ZUVO_LIBPULSE_SONAME pulse libpulse.so.0 ${PULSE_LIBRARY_DIRS})
zuvo_soname(ZUVO_LIBGIO_SONAME gio-2.0 libgio-2.0.so.0 ${GIO_LIBRARY_DIRS})
zuvo_soname(ZUVO_LIBAVFORMAT_SONAME avformat libavformat.so.59 ${AVFORMAT_LIBRARY_DIRS})
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/platform/mpv/MpvLibrary.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZUVO_LIBMPV_SONAME="${ZUVO_LIBMPV_SONAME}")
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/platform/pulse/PulseLibrary.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZUVO_LIBPULSE_SONAME="${ZUVO_LIBPULSE_SONAME}")
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/platform/xdg/GioLibrary.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZUVO_LIBGIO_SONAME="${ZUVO_LIBGIO_SONAME}")
target_include_directories(zuvo_platform PRIVATE ${AVFORMAT_INCLUDE_DIRS})
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/platform/mpv/MpvFormatCheck.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZUVO_LIBAVFORMAT_SONAME="${ZUVO_LIBAVFORMAT_SONAME}")

# The GL video widget (platform/mpv/gl): a module that the program loads the
# first time it needs a GL surface (platform/mpv/MpvGlVideo), so that a
# start maps neither QtOpenGL nor QtOpenGLWidgets, and X11, where mpv draws
# into a window of its own, never does. It is built beside the executable,
# where the build folder and a portable copy have it, and installed in the
# library folder's zuvo/. It reaches the program only through the host it
# is handed and exports only its entry: -z defs proves at the link that it
# needs no symbol of the executable.
add_library(zuvo_glvideo MODULE
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/mpv/MpvGlHost.h
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/mpv/gl/MpvGlWidget.h
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/mpv/gl/MpvGlWidget.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/mpv/gl/MpvGlEntry.cpp)
set_target_properties(zuvo_glvideo PROPERTIES PREFIX "" OUTPUT_NAME zuvo-glvideo
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(zuvo_glvideo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${MPV_INCLUDE_DIRS})
target_link_libraries(zuvo_glvideo PRIVATE Qt6::OpenGLWidgets)
target_link_options(zuvo_glvideo PRIVATE -Wl,-z,defs)
install(TARGETS zuvo_glvideo LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zuvo)
# Where the installed executable finds it.
file(RELATIVE_PATH ZUVO_GLVIDEO_FROM_EXE ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_LIBDIR}/zuvo)
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/platform/mpv/MpvGlVideo.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZUVO_GLVIDEO_FROM_EXE="${ZUVO_GLVIDEO_FROM_EXE}")

# zuvo_ui: the windows of the program.
file(GLOB ZUVO_UI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/panel/*.h ${CMAKE_CURRENT_SOURCE_DIR}/panel/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/playback/*.h ${CMAKE_CURRENT_SOURCE_DIR}/playback/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/*.h ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/*.h ${CMAKE_CURRENT_SOURCE_DIR}/shell/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp
  ${CMAKE_SOURCE_DIR}/resources/*.qrc)
add_library(zuvo_ui STATIC ${ZUVO_UI_SOURCES})
target_link_libraries(zuvo_ui PUBLIC zuvo_platform)
target_precompile_headers(zuvo_ui REUSE_FROM zuvo_platform)

add_executable(zuvo main_ui.cpp)
target_link_libraries(zuvo PRIVATE zuvo_ui)
# The program is not whole without its module.
add_dependencies(zuvo zuvo_glvideo)
# The association's helper, beside the built executable, or where the install
# puts it relative to the installed one.
add_dependencies(zuvo zuvo-association)
file(RELATIVE_PATH ZUVO_HELPERS_FROM_EXE ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_LIBEXECDIR}/zuvo)
set_property(SOURCE main_ui.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZUVO_HELPERS_FROM_EXE="${ZUVO_HELPERS_FROM_EXE}")
target_precompile_headers(zuvo REUSE_FROM zuvo_platform)
# The functions an empty start runs are placed side by side (start.order,
# written by bench/start_order.sh), so that the start maps fewer of the
# program's pages; the linker that reads the list is lld. Without it the
# program is linked as usual.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" ZUVO_HAVE_LLD)
if(ZUVO_HAVE_LLD AND NOT ZUVO_SANITIZE)
  set(ZUVO_START_ORDER ${CMAKE_CURRENT_SOURCE_DIR}/start.order)
  target_link_options(zuvo PRIVATE -fuse-ld=lld -Wl,--symbol-ordering-file=${ZUVO_START_ORDER}
    -Wl,--no-warn-symbol-ordering)
  set_property(TARGET zuvo APPEND PROPERTY LINK_DEPENDS ${ZUVO_START_ORDER})
endif()
install(TARGETS zuvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# An empty Zuvo.ini beside the built executable makes the developer's copy
# portable: its settings and lists stay in the build folder. Created when
# missing; settings it holds are kept. It is never installed.
add_custom_command(TARGET zuvo POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E touch $<TARGET_FILE_DIR:zuvo>/Zuvo.ini
  VERBATIM)

# The About box's maker lines, and where the help page is installed.
set(ZUVO_MAKER_NAME "Zuvo team" CACHE STRING "Maker's name shown in the About box")
set(ZUVO_MAKER_URL "https://example.org/zuvo" CACHE STRING "Maker's web address shown in the About box")
set(ZUVO_MAKER_MAIL "zuvo@example.org" CACHE STRING "Maker's mail address shown in the About box")
include(GNUInstallDirs)
set(ZUVO_HELP_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/doc/zuvo)
file(RELATIVE_PATH ZUVO_HELP_FROM_EXE ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${ZUVO_HELP_INSTALL_DIR})
target_compile_definitions(zuvo_ui PUBLIC
  "ZUVO_MAKER_NAME=\"${ZUVO_MAKER_NAME}\""
  "ZUVO_MAKER_URL=\"${ZUVO_MAKER_URL}\""
  "ZUVO_MAKER_MAIL=\"${ZUVO_MAKER_MAIL}\""
  "ZUVO_HELP_FROM_EXE=\"${ZUVO_HELP_FROM_EXE}\"")
install(FILES ${CMAKE_SOURCE_DIR}/doc/readme.htm DESTINATION ${ZUVO_HELP_INSTALL_DIR})
# A copy beside the built executable, so help opens from the build folder too.
configure_file(${CMAKE_SOURCE_DIR}/doc/readme.htm ${CMAKE_CURRENT_BINARY_DIR}/doc/readme.htm COPYONLY)

include(${CMAKE_SOURCE_DIR}/resources/resources.cmake)
