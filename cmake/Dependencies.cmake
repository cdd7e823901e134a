# Every third-party library comes from the distribution; each is wrapped in an
# imported target so the folders link names, not flags.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(GTest REQUIRED)
pkg_check_modules(LZMA REQUIRED IMPORTED_TARGET liblzma)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
find_package(pugixml REQUIRED)

# Debian ships MuPDF as static archives whose .pc file lists neither freetype
# nor harfbuzz, so the link line is completed by hand. A shared libmupdf, where
# one is installed, is preferred.
find_library(MUPDF_SHARED NAMES libmupdf.so)
add_library(MuPDF INTERFACE)
if(MUPDF_SHARED)
  target_link_libraries(MuPDF INTERFACE ${MUPDF_SHARED})
else()
  target_link_libraries(MuPDF INTERFACE
    -lmupdf -lmupdf-third -lmujs -lgumbo -lopenjp2 -ljbig2dec
    -lfreetype -lharfbuzz -lpng16 -lbrotlidec -lbrotlicommon -ljpeg -lz -lm)
endif()
add_library(mupdf::mupdf ALIAS MuPDF)

if(READER_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network PrintSupport WebEngineWidgets WebChannel Test)
  set(CMAKE_AUTOMOC ON)
elseif(READER_FUZZ)
  # The fuzz build has no GUI, but the widget helpers it fuzzes (colour texts,
  # records filled from JSON) are Qt Core/Gui code.
  find_package(Qt6 REQUIRED COMPONENTS Core Gui)
endif()
