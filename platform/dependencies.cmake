# Libraries libpm links privately: pixman for regions, FreeType and fontconfig for text, libpng
# for snapshots, Xlib for the X11 frontend. Nothing outside libpm sees them; the internal headers keep them opaque.
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(PNG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
find_package(X11 REQUIRED)

target_link_libraries(pm_objects PRIVATE Freetype::Freetype Fontconfig::Fontconfig PNG::PNG
                                         PkgConfig::PIXMAN X11::X11)

# The text benchmark measures our text path against FreeType itself, so the internal consumers
# (tests, benchmarks) may use FreeType too.
target_include_directories(pm_internal INTERFACE ${FREETYPE_INCLUDE_DIRS})
target_link_libraries(pm_internal INTERFACE ${FREETYPE_LIBRARIES})
