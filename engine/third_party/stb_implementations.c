/* The one place the stb image reader and writer are compiled (headers from Debian's libstb-dev;
   the library itself is not linked). PNG is what the game ships; the rest come along free. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
