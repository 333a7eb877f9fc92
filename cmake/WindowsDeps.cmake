# The libraries the Windows build links that Debian ships no mingw-w64 build of, compiled
# here from Debian's own sources: GoogleTest from the googletest package (/usr/src), libpng
# from Debian's libpng1.6 source package and giflib from Debian's giflib source package, which
# scripts/build-windows unpacks. zlib comes from Debian's libz-mingw-w64-dev.
enable_language(C)

set(ZEL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for the Windows build")
set(ZEL_LIBPNG_SOURCE "" CACHE PATH "libpng's unpacked sources, for the Windows build")
set(ZEL_GIFLIB_SOURCE "" CACHE PATH "giflib's unpacked sources, for the Windows build")
set(ZEL_MINGW_NOTICES /usr/share/doc CACHE PATH "Where the mingw-w64 packages' copyright files are")

find_package(ZLIB REQUIRED)

if(ZEL_BUILD_TESTS OR ZEL_BUILD_BENCH)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ZEL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/deps/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

if(NOT EXISTS ${ZEL_LIBPNG_SOURCE}/png.h)
  message(FATAL_ERROR "ZEL_LIBPNG_SOURCE must name libpng's unpacked sources (scripts/build-windows fetches them)")
endif()
set(ZEL_PNG_CONF ${CMAKE_BINARY_DIR}/deps/libpng)
configure_file(${ZEL_LIBPNG_SOURCE}/scripts/pnglibconf.h.prebuilt ${ZEL_PNG_CONF}/pnglibconf.h COPYONLY)
set(ZEL_PNG_SOURCES png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c
  pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c)
list(TRANSFORM ZEL_PNG_SOURCES PREPEND ${ZEL_LIBPNG_SOURCE}/)
add_library(zel_libpng STATIC ${ZEL_PNG_SOURCES})
target_include_directories(zel_libpng SYSTEM PUBLIC ${ZEL_LIBPNG_SOURCE} ${ZEL_PNG_CONF})
target_link_libraries(zel_libpng PUBLIC ZLIB::ZLIB)
add_library(PNG::PNG ALIAS zel_libpng)

if(NOT EXISTS ${ZEL_GIFLIB_SOURCE}/gif_lib.h)
  message(FATAL_ERROR "ZEL_GIFLIB_SOURCE must name giflib's unpacked sources (scripts/build-windows fetches them)")
endif()
# The library's own sources, without its programs.
set(ZEL_GIF_SOURCES dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_hash.c openbsd-reallocarray.c)
list(TRANSFORM ZEL_GIF_SOURCES PREPEND ${ZEL_GIFLIB_SOURCE}/)
add_library(zel_giflib STATIC ${ZEL_GIF_SOURCES})
target_include_directories(zel_giflib SYSTEM PUBLIC ${ZEL_GIFLIB_SOURCE})
add_library(GIF::GIF ALIAS zel_giflib)
