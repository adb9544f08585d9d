# Run by ctest after the discovered tests are defined.
# The GL test's child draws through Mesa on a private X server; Mesa's
# drivers are unloaded before exit, so what they keep cannot be told from a
# leak of ours (LeakSanitizer shows no module for it). Memory errors and
# undefined behaviour are still caught there.
set_tests_properties(GlVideo.UnderAPrivateXServer PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
