# Sources of the ActionScript runtime, shared by its library and the fuzz build.
set(VELA_FLASH_AVM1_SOURCES
  bitmap_data_object.cpp
  bitmap_noise.cpp
  broadcaster.cpp
  clip_methods.cpp
  color_object.cpp
  drawing_methods.cpp
  filter_objects.cpp
  geom_objects.cpp
  globals.cpp
  interpreter.cpp
  movie_loader.cpp
  movie_scripts.cpp
  native_stack.cpp
  net_stream.cpp
  object.cpp
  player_objects.cpp
  rectangle_object.cpp
  sound_object.cpp
  text_fields.cpp
  text_format_object.cpp
  transform_objects.cpp
  value.cpp
  vm.cpp)
list(TRANSFORM VELA_FLASH_AVM1_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
