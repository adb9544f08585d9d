# The suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (ZUVO_SANITIZE=ON). Undefined behaviour already ends the test (see the top
# CMakeLists); this file adjusts single tests after gtest has listed them.
if(TARGET zuvo_playback_tests)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_CURRENT_LIST_DIR}/sanitized_playback_tests.cmake)
endif()
# It builds and starts a fresh clone with the default flags: nothing in it
# runs under the sanitizers, and it is the longest test.
if(TEST e2e.readme_run)
  set_tests_properties(e2e.readme_run PROPERTIES DISABLED TRUE)
endif()
