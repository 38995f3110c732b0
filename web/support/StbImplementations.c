/* stb's picture coding and Vorbis decoding compiled once for the browser build (on the desktop
   Debian's libstb carries them). */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_vorbis.h>
