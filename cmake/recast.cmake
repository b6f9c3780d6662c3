# Recast/Detour ship neither a CMake config nor a pkg-config file: found by hand, as the imported
# target `recast` (the game's build and the fuzz targets' build both use it).
find_path(RECAST_INCLUDE_DIR recastnavigation/DetourCrowd.h REQUIRED)
set(RECAST_LIBS)
foreach(lib Recast Detour DetourCrowd)
  find_library(RECAST_${lib}_LIB ${lib} REQUIRED)
  list(APPEND RECAST_LIBS ${RECAST_${lib}_LIB})
endforeach()
add_library(recast INTERFACE IMPORTED)
target_include_directories(recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast INTERFACE ${RECAST_LIBS})
