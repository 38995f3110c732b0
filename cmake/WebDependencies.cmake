# The browser build's libraries: those tools/build-web.sh compiled to WebAssembly from Debian's
# sources (in FL_WEB_DEPS, build/web-deps by default), emscripten's own OpenAL and WebGL 2, and the
# header-only ones from this machine's packages. The targets carry the names the desktop build's
# find modules give, so the modules link the same way on both.
set(FL_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "The WebAssembly libraries (tools/build-web.sh)")
if(NOT EXISTS "${FL_WEB_DEPS}/.built-libsdl2")
  message(FATAL_ERROR "no WebAssembly libraries in ${FL_WEB_DEPS}: run tools/build-web.sh")
endif()
get_filename_component(FL_WEB_DEPS "${FL_WEB_DEPS}" REALPATH)
list(APPEND CMAKE_FIND_ROOT_PATH "${FL_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${FL_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${FL_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# C++ exceptions as WebAssembly's own (the content and save code catch what bad files throw).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Its compiler (clang 14) takes the coroutines under their Coroutines TS names (web/include/coroutine)
# and warns that those go in the next version.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Headers the browser build supplies itself (web/include): GL under libepoxy's name, <coroutine>.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/include")

find_package(PkgConfig REQUIRED)
# nlohmann/json and glm: the machine's headers, linked into the libraries' include folder (never
# /usr/include itself, whose C library headers are not the browser's).
add_library(fl_web_headers INTERFACE IMPORTED)
set_target_properties(fl_web_headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${FL_WEB_DEPS}/include")
add_library(glm::glm ALIAS fl_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS fl_web_headers)

# SDL2 from its source with its emscripten back-end, not emscripten's port (which cannot be fetched).
find_package(SDL2 REQUIRED CONFIG PATHS "${FL_WEB_DEPS}/lib/cmake/SDL2" NO_DEFAULT_PATH)
find_package(SQLite3 REQUIRED)
find_package(Freetype REQUIRED)
find_package(Bullet REQUIRED)
# The text module shapes on HarfBuzz and FriBidi directly here (libraqm's source is not at hand).
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)

# GL through emscripten's WebGL 2 (GLES 3.0) headers; the renderer's <epoxy/gl.h> names them.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
set_target_properties(PkgConfig::EPOXY PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_SOURCE_DIR}/web/include"
  INTERFACE_LINK_OPTIONS "-sMAX_WEBGL_VERSION=2;-sMIN_WEBGL_VERSION=2")
# stb's implementations, which Debian ships compiled in libstb.
add_library(fl_web_stb STATIC "${CMAKE_SOURCE_DIR}/web/support/StbImplementations.c")
target_include_directories(fl_web_stb SYSTEM PUBLIC "${FL_WEB_DEPS}/include/stb")
add_library(PkgConfig::STB ALIAS fl_web_stb)
# OpenAL is emscripten's, over Web Audio.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")
