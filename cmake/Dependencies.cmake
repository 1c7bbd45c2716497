# Every third-party library, found from Debian's packages and marked SYSTEM.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(CURL REQUIRED)
find_package(SDL2 REQUIRED)
find_package(CLI11 REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)

# Recast and Detour ship no CMake or pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation recast REQUIRED)
find_library(RECAST_LIBRARY NAMES Recast REQUIRED)
find_library(DETOUR_LIBRARY NAMES Detour REQUIRED)

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY NAMES stb REQUIRED)

add_library(tervane_thirdparty INTERFACE)
target_include_directories(tervane_thirdparty SYSTEM INTERFACE
  ${BULLET_INCLUDE_DIRS} ${RECAST_INCLUDE_DIR} ${STB_INCLUDE_DIR})
target_compile_definitions(tervane_thirdparty INTERFACE
  GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL GLM_FORCE_SILENT_WARNINGS)
target_link_libraries(tervane_thirdparty INTERFACE
  nlohmann_json::nlohmann_json glm::glm CURL::libcurl SDL2::SDL2 CLI11::CLI11
  PkgConfig::BULLET PkgConfig::EPOXY PkgConfig::EGL PkgConfig::OPENAL
  ${RECAST_LIBRARY} ${DETOUR_LIBRARY} ${STB_LIBRARY} Threads::Threads)
