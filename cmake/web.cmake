# The game for the browser, built with emscripten (emcmake) from the same sources as the
# desktop. scripts/web builds the libraries it links (SQLite, Bullet's collision part, Ogg and
# Vorbis) from Debian's sources into CARPOOL_WEB_SYSROOT; GLM, nlohmann-json, fmt (header
# mode) and stb come from Debian's headers. Only the game itself is built: no tools, tests or
# benchmarks. Desktop-only files (SDL, libepoxy, libcurl, OpenSSL) give way to their web
# forms, the engine/**/web_* files, behind the same headers.
set(CARPOOL_WEB_SYSROOT "$ENV{HOME}/.cache/carpool-web/sysroot" CACHE PATH "The web libraries scripts/web builds")

# Exceptions are part of the game's C++ (std::filesystem, nlohmann-json).
add_compile_options(-fexceptions)
# clang 14 finds the coroutine types through std::experimental (cmake/web_headers/coroutine)
# and says so at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# The routines are coroutines that hand over to each other by tail calls (browsers with WebGL2
# that are still kept up to date run WebAssembly's tail calls).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

add_library(carpool_web_libs INTERFACE)
target_include_directories(carpool_web_libs SYSTEM INTERFACE ${CARPOOL_WEB_SYSROOT}/include
                           ${CARPOOL_WEB_SYSROOT}/include/bullet)
# fmt in header mode; Debian's other headers sit in /usr/include beside the host's C library,
# so only their own folders are added.
set(web_headers ${CMAKE_BINARY_DIR}/web_headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(header fmt nlohmann glm)
  file(CREATE_LINK /usr/include/${header} ${web_headers}/${header} SYMBOLIC)
endforeach()
# <coroutine> where the library has it (cmake/web_headers).
target_include_directories(carpool_web_libs SYSTEM INTERFACE ${web_headers} ${CMAKE_SOURCE_DIR}/cmake/web_headers /usr/include/stb)
target_compile_definitions(carpool_web_libs INTERFACE FMT_HEADER_ONLY=1)
target_link_libraries(carpool_web_libs INTERFACE
  ${CARPOOL_WEB_SYSROOT}/lib/libBulletCollision.a ${CARPOOL_WEB_SYSROOT}/lib/libLinearMath.a
  ${CARPOOL_WEB_SYSROOT}/lib/libsqlite3.a
  ${CARPOOL_WEB_SYSROOT}/lib/libvorbisfile.a ${CARPOOL_WEB_SYSROOT}/lib/libvorbis.a ${CARPOOL_WEB_SYSROOT}/lib/libogg.a)

# The desktop's files that a web form replaces, and the parts the browser build leaves out.
set(carpool_platform_excluded
  ".*/engine/platform/(sdl_app|open_url|stop_signals)\\.cpp$"
  ".*/engine/audio/sdl_mixer_backend\\.cpp$"
  ".*/engine/net/web_client\\.cpp$")

carpool_layer(carpool_engine FOLDERS engine)
target_link_libraries(carpool_engine PUBLIC carpool_web_libs)
# The shipped fonts are packed with the data (below).
target_compile_definitions(carpool_engine PUBLIC CARPOOL_FONT_DIR="/fonts")
carpool_game_layers()
target_compile_definitions(carpool_app PUBLIC CARPOOL_SOURCE_ASSETS="/data")

# The page: carpool.js, .wasm and .data, beside our own index.html, manifest and icons (so
# emscripten writes no HTML of its own).
add_executable(carpool app/web_main.cpp)
set_target_properties(carpool PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(carpool PRIVATE carpool_app carpool_warnings)
set(web_fonts /usr/share/fonts/truetype/dejavu)
target_link_options(carpool PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFETCH=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap
  -sEXIT_RUNTIME=0
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/data"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
set(web_page ${CMAKE_SOURCE_DIR}/engine/platform/web_page)
file(GLOB web_page_files CONFIGURE_DEPENDS ${web_page}/*)
add_custom_command(TARGET carpool POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${web_page_files} ${CMAKE_BINARY_DIR}
  COMMENT "The page, its manifest and icons")
