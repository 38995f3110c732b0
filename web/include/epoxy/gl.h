// The browser build's GL: WebGL 2 through emscripten's GLES 3.0 header, under the name the
// renderer includes on the desktop (libepoxy), so the renderer's sources are the same on both.
#pragma once

#include <GLES3/gl3.h>
