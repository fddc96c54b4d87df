# Sources of the Flash format library and the renderer's movie model (no Qt), shared by the library and the fuzz build (which compiles
# them with its own compiler and sanitizers).
set(VELA_FLASH_SOURCES
  action_tags.cpp
  actions.cpp
  bit_operator.cpp
  bitmap_decode.cpp
  bitmap_tags.cpp
  byte_stream.cpp
  clip_actions.cpp
  compression.cpp
  control_tags.cpp
  display_list.cpp
  dump_text.cpp
  field_reader.cpp
  filters.cpp
  movie_timeline.cpp
  records.cpp
  render_types.cpp
  render_walk.cpp
  shape_geometry.cpp
  shape_outline.cpp
  shape_styles.cpp
  swf_file.cpp
  swf_movie.cpp
  tag.cpp
  tag_factory.cpp
  text_fonts.cpp)
list(TRANSFORM VELA_FLASH_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
