# Sources of the Flash format library and of the movie model (no Qt), shared by their libraries and
# the fuzz build (which compiles them with its own compiler and sanitizers).
set(VELA_FLASH_FORMAT_SOURCES
  abc_dump.cpp
  abc_file.cpp
  abc_opcode.cpp
  abc_tags.cpp
  action_code.cpp
  action_tags.cpp
  actions.cpp
  bit_operator.cpp
  bitmap_tags.cpp
  byte_stream.cpp
  clip_actions.cpp
  compression.cpp
  control_tags.cpp
  dump_text.cpp
  field_reader.cpp
  filter_records.cpp
  place_object.cpp
  records.cpp
  swf_file.cpp
  tag.cpp
  tag_code.cpp
  tag_factory.cpp
  tag_header.cpp
  utf16_text.cpp)
list(TRANSFORM VELA_FLASH_FORMAT_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/format/)

set(VELA_FLASH_MOVIE_SOURCES
  bitmap_decode.cpp
  clip_drawing.cpp
  css_text.cpp
  display_geometry.cpp
  display_list.cpp
  edit_text.cpp
  filters.cpp
  flv_file.cpp
  formatted_text.cpp
  formatted_text_html.cpp
  loaded_movies.cpp
  movie_timeline.cpp
  render_types.cpp
  render_walk.cpp
  script_runtime.cpp
  shape_geometry.cpp
  shape_hit.cpp
  shape_outline.cpp
  shape_styles.cpp
  swf_movie.cpp
  tag_damage.cpp
  text_field.cpp
  text_fonts.cpp
  text_format.cpp
  text_layout.cpp
  video_frame_size.cpp)
list(TRANSFORM VELA_FLASH_MOVIE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/movie/)

set(VELA_FLASH_SOURCES ${VELA_FLASH_FORMAT_SOURCES} ${VELA_FLASH_MOVIE_SOURCES})
