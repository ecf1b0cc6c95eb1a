# Header-only libraries for the browser build, from the same Debian packages as the desktop
# build (rapidjson-dev, libstb-dev). /usr/include itself cannot be on the browser compiler's
# include path (its C library headers would shadow the browser's), so the two library folders are
# linked into a folder of their own.
set(MIRAVEL_WEB_INCLUDES ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${MIRAVEL_WEB_INCLUDES})
foreach(lib rapidjson stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run bash scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${MIRAVEL_WEB_INCLUDES}/${lib} SYMBOLIC)
endforeach()
# stb's headers are included by name (<stb_image.h>), as on the desktop.
list(APPEND MIRAVEL_WEB_INCLUDES ${MIRAVEL_WEB_INCLUDES}/stb)

# Two floating-point conversions the toolchain's C++ library lacks (see the header).
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/engine/backends/web/compat/charconv_float.h>")
