# The browser build (emscripten): the libraries from the prefix scripts/web-libs.sh built, the
# program with its preloaded resources, and the unit tests that run under node.
#
# Configure with emcmake and these cache variables (scripts/web-build.sh does it):
#   TARROW_WEB_PREFIX     the prefix of web-libs.sh (SDL2 and friends, FreeType, SQLite,
#                         tinyxml2, RapidJSON's headers)
#   TARROW_WEB_RESOURCES  the resource root as the browser gets it (scripts/web-resources.sh);
#                         packed into tarrow.data and mounted at /resources
# The program is tarrow.js + tarrow.wasm + tarrow.data in the build folder; the page around it
# is put together by scripts/web-build.sh.

set(TARROW_WEB_PREFIX "$ENV{TARROW_WEB_PREFIX}" CACHE PATH "Prefix of the browser libraries (scripts/web-libs.sh)")
set(TARROW_WEB_RESOURCES "" CACHE PATH "Resource root packed into the browser build")
if(NOT TARROW_WEB_PREFIX OR NOT EXISTS "${TARROW_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TARROW_WEB_PREFIX (${TARROW_WEB_PREFIX}) holds no browser libraries: run scripts/web-libs.sh")
endif()

list(PREPEND CMAKE_FIND_ROOT_PATH "${TARROW_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${TARROW_WEB_PREFIX}")
set(ENV{PKG_CONFIG_PATH} "${TARROW_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_LIBDIR} "${TARROW_WEB_PREFIX}/lib/pkgconfig")

# FreeType is named too: SDL2_ttf's static library needs it, which its .pc file names only for
# static links.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer SDL2_ttf freetype2)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
find_package(SQLite3 REQUIRED)
set(RAPIDJSON_INCLUDE_DIRS "${TARROW_WEB_PREFIX}/include")

# No threads and no libcurl: HTTP goes through the browser (engine/backends/FetchHttpClient.cpp).
set(TARROW_PLATFORM_LIBS "")
# Sources of the desktop build only: the libcurl client; the browser's main is the program's own.
# The desktop's start-up check of its resource folder is left out too: the page preloads the
# resources it is given.
set(TARROW_OTHER_PLATFORM_SOURCES "/engine/HttpClient\\.cpp$|/app/BrowserMain\\.cpp$|/app/ResourceCheck\\.cpp$")

add_link_options(-sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)

# The program and the wasm unit tests; called by the top-level CMakeLists once every layer exists.
function(tarrow_browser_targets)
  add_executable(tarrow ${PROJECT_SOURCE_DIR}/app/BrowserMain.cpp)
  target_link_libraries(tarrow PRIVATE tarrow_app)
  set_target_properties(tarrow PROPERTIES SUFFIX ".js")
  # SDL's web audio calls autoResumeAudioContext (audio starts on the first touch or key), which
  # emscripten 3.1.6 does not pull in by itself; a response file keeps the "$" away from CMake.
  set(rsp ${CMAKE_BINARY_DIR}/browser-link.rsp)
  file(WRITE ${rsp} "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
  target_link_options(tarrow PRIVATE
    "@${rsp}"
    -sENVIRONMENT=web
    -sMODULARIZE=0
    -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
    "-sEXPORTED_RUNTIME_METHODS=ccall,FS,IDBFS,addRunDependency,removeRunDependency"
    -sMAX_WEBGL_VERSION=2
    -sMIN_WEBGL_VERSION=1)
  if(TARROW_WEB_RESOURCES)
    target_link_options(tarrow PRIVATE "SHELL:--preload-file ${TARROW_WEB_RESOURCES}@/resources")
    # Relinks (and repacks the data) when the resource root was made again.
    set_property(TARGET tarrow APPEND PROPERTY LINK_DEPENDS ${TARROW_WEB_RESOURCES}/.web-stamp)
  endif()

  if(TARROW_BUILD_TESTS)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/web ${CMAKE_BINARY_DIR}/tests-web)
  endif()
endfunction()
