# The browser build's compiler settings, for every target: the standard library pieces that
# emscripten's C++ library lacks (web/compat), and C++ exceptions as WebAssembly exceptions, so a
# broken level file is reported and skipped as on the desktop instead of stopping the program.
add_compile_options(-isystem ${CMAKE_SOURCE_DIR}/web/compat -Wno-deprecated-experimental-coroutine -fwasm-exceptions)
add_link_options(-fwasm-exceptions)
