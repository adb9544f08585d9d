# Tests of the platform layer and the windows: one executable per source
# folder, each with a main that starts QApplication on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
set(CMAKE_AUTOMOC ON)

add_library(zuvo_qt_test_support STATIC support/qt_main.cpp)
target_link_libraries(zuvo_qt_test_support PUBLIC zuvo_test_support zuvo_ui Qt6::Test GTest::gtest)
file(GLOB ZUVO_SUPPORT_QT CONFIGURE_DEPENDS support/qt/*.h support/qt/*.cpp)
target_sources(zuvo_qt_test_support PRIVATE ${ZUVO_SUPPORT_QT})
# The Qt and GoogleTest headers that nearly every test includes, parsed once:
# every test executable below reuses this precompiled header. It serves only
# executables compiled with the same flags and definitions as this library
# (gcc parses the headers again for one that differs, -Winvalid-pch says so).
target_precompile_headers(zuvo_qt_test_support PRIVATE
  <gtest/gtest.h> <QApplication> <QTest> <QAction> <QElapsedTimer> <QImage> <QLabel> <QListView>
  <QMenu> <QPointer> <QProcess> <QPushButton> <QScreen> <QTimer> <QWidget>
  <filesystem> <functional> <map> <memory> <string> <vector>)

# The test programs find the GL video module beside themselves, as the
# program does in the build folder.
add_custom_target(zuvo_glvideo_beside_tests
  COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:zuvo_glvideo>
          ${CMAKE_CURRENT_BINARY_DIR}/$<TARGET_FILE_NAME:zuvo_glvideo>
  DEPENDS zuvo_glvideo VERBATIM)

foreach(area platform panel playback dialogs shell share ui)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${area}/*_test.cpp ${area}/*.h)
  # The core's tests (the core/ folders, platform/posix) are in zuvo_core_tests.
  list(FILTER tests EXCLUDE REGEX "^[a-z]+/core/|^platform/posix/")
  if(tests)
    add_executable(zuvo_${area}_tests ${tests})
    target_link_libraries(zuvo_${area}_tests PRIVATE zuvo_qt_test_support)
    target_precompile_headers(zuvo_${area}_tests REUSE_FROM zuvo_qt_test_support)
    target_compile_definitions(zuvo_${area}_tests PRIVATE
      ZUVO_BINARY_DIR="${CMAKE_BINARY_DIR}" ZUVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(zuvo_${area}_tests DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${area} TIMEOUT 120)
    add_dependencies(zuvo_${area}_tests zuvo_glvideo_beside_tests)
  endif()
endforeach()
# The program loads libpulse itself; its tests build channel maps with it.
# Only the library: its compile flags (-D_REENTRANT) would keep these tests
# from the shared precompiled header.
get_target_property(ZUVO_PULSE_LIBRARY PkgConfig::PULSE INTERFACE_LINK_LIBRARIES)
target_link_libraries(zuvo_platform_tests PRIVATE ${ZUVO_PULSE_LIBRARY})
# The association store's tests start the helper that reads it ahead.
add_dependencies(zuvo_platform_tests zuvo-association)

# The interface thread's latency, as the window manager's ping measures it.
find_package(X11)
if(X11_FOUND)
  add_executable(zuvo_wm_ping support/x11/zuvo_wm_ping.cpp)
  target_link_libraries(zuvo_wm_ping PRIVATE X11::X11)
endif()
# A session manager for the test of the session's end.
if(X11_SM_FOUND AND X11_ICE_FOUND)
  add_executable(zuvo_test_session support/x11/zuvo_test_session.cpp)
  target_link_libraries(zuvo_test_session PRIVATE X11::SM X11::ICE)
endif()

# End to end: the real zuvo binary on its own X server (tests/playback/e2e).
if(TARGET zuvo)
  # What the program loads itself is not linked, and its GL video module
  # needs nothing of it; the check catches libmpv, which links libpulse and
  # GIO, and the module, which links QtOpenGL.
  add_test(NAME layers.links
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_links.sh $<TARGET_FILE:zuvo>
            $<TARGET_FILE:zuvo_glvideo>)
  add_test(NAME layers.links_self_test
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_links.sh --self-test ${ZUVO_LIB_mpv}
            $<TARGET_FILE:zuvo_glvideo> ${CMAKE_CXX_COMPILER})
  set_tests_properties(layers.links layers.links_self_test PROPERTIES LABELS core TIMEOUT 30)
  add_test(NAME e2e.playback
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/playback/e2e/playback_e2e.sh $<TARGET_FILE:zuvo>)
  # The longest test: a high cost makes a parallel ctest start it first.
  set_tests_properties(e2e.playback PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77 COST 1000)
  # MPRIS on a private session bus, driven by playerctl.
  add_test(NAME e2e.mpris
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/e2e/mpris_e2e.sh $<TARGET_FILE:zuvo>)
  set_tests_properties(e2e.mpris PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77 COST 500)
  # The panel as a screen reader sees it, over AT-SPI.
  add_test(NAME e2e.atspi
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/panel/e2e/atspi_e2e.sh $<TARGET_FILE:zuvo>)
  set_tests_properties(e2e.atspi PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77)
  # One instance per settings file, with real processes.
  add_test(NAME e2e.instance
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/e2e/instance_e2e.sh $<TARGET_FILE:zuvo>)
  set_tests_properties(e2e.instance PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77 COST 500)
  # A native Wayland client under a headless Weston.
  add_test(NAME e2e.wayland
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/e2e/wayland_e2e.sh $<TARGET_FILE:zuvo>)
  set_tests_properties(e2e.wayland PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77 COST 500)
  # The windows under the pointer and keys on a Wayland desktop: a Weston
  # in a window of a private X server, driven with xdotool.
  add_test(NAME e2e.wayland.windows
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wayland_windows_e2e.sh $<TARGET_FILE:zuvo>)
  set_tests_properties(e2e.wayland.windows PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77)
  # The sound stream's name and media role on a private PipeWire.
  add_test(NAME e2e.sound_role
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/sound_role_e2e.sh $<TARGET_FILE:zuvo>)
  set_tests_properties(e2e.sound_role PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77)
  if(TARGET zuvo_wm_ping)
    add_test(NAME e2e.survive
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/playback/e2e/survive_e2e.sh $<TARGET_FILE:zuvo>
              $<TARGET_FILE:zuvo_wm_ping>)
    set_tests_properties(e2e.survive PROPERTIES LABELS e2e TIMEOUT 90 SKIP_RETURN_CODE 77 COST 900)
    add_test(NAME e2e.sound_back
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/playback/e2e/survive_e2e.sh $<TARGET_FILE:zuvo>
              $<TARGET_FILE:zuvo_wm_ping> restart)
    set_tests_properties(e2e.sound_back PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77)
    add_test(NAME e2e.sound_thaw
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/playback/e2e/survive_e2e.sh $<TARGET_FILE:zuvo>
              $<TARGET_FILE:zuvo_wm_ping> thaw)
    set_tests_properties(e2e.sound_thaw PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77)
  endif()
  if(TARGET zuvo_test_session)
    foreach(case end checkpoint)
      add_test(NAME e2e.session.${case}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/session_e2e.sh $<TARGET_FILE:zuvo>
                $<TARGET_FILE:zuvo_test_session> ${case})
      set_tests_properties(e2e.session.${case} PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77)
    endforeach()
  endif()
  # The GL video module comes with the first video on Wayland, and its
  # absence is told and played through.
  foreach(mode copy missing)
    add_test(NAME e2e.glvideo.${mode}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/playback/e2e/glvideo_e2e.sh $<TARGET_FILE:zuvo> ${mode})
    set_tests_properties(e2e.glvideo.${mode} PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77)
  endforeach()
  # Video where mpv's renderer gets no usable GL: every clip with sound plays.
  foreach(mode x11 wayland)
    add_test(NAME e2e.nogpu.${mode}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/playback/e2e/nogpu_e2e.sh $<TARGET_FILE:zuvo> ${mode})
    set_tests_properties(e2e.nogpu.${mode} PROPERTIES LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77)
  endforeach()
  add_test(NAME e2e.lost_display
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/playback/e2e/lost_display_e2e.sh $<TARGET_FILE:zuvo> 2)
  set_tests_properties(e2e.lost_display PROPERTIES LABELS e2e TIMEOUT 90 SKIP_RETURN_CODE 77 COST 800)
endif()

# The windows as a person moves them, with openbox and with no window manager
# (tests/e2e): a few seconds each.
if(TARGET zuvo)
  foreach(wm openbox none)
    foreach(case video_drag panel_place caption_cycles load_list)
      add_test(NAME e2e.windows.${wm}.${case}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows_e2e.sh $<TARGET_FILE:zuvo> ${wm} ${case})
      set_tests_properties(e2e.windows.${wm}.${case} PROPERTIES
        LABELS e2e TIMEOUT 60 SKIP_RETURN_CODE 77)
    endforeach()
  endforeach()
endif()

# The player soak: the real player under a seeded random driver, on its own
# label. ZUVO_SOAK_SECONDS lengthens it (45 s by default), ZUVO_SOAK_SEED
# replays a run.
add_executable(zuvo_soak_tests soak/PlaybackSoak_test.cpp)
target_link_libraries(zuvo_soak_tests PRIVATE zuvo_qt_test_support)
target_precompile_headers(zuvo_soak_tests REUSE_FROM zuvo_qt_test_support)
add_dependencies(zuvo_soak_tests zuvo_glvideo_beside_tests)
add_test(NAME soak.playback COMMAND zuvo_soak_tests)
set_tests_properties(soak.playback PROPERTIES LABELS soak TIMEOUT 900 COST 3000)
