# Sources of the Flash format library, shared by the library and the fuzz build (which compiles
# them with its own compiler and sanitizers).
set(VELA_FLASH_SOURCES
  action_tags.cpp
  actions.cpp
  bit_operator.cpp
  bitmap_tags.cpp
  byte_stream.cpp
  clip_actions.cpp
  compression.cpp
  control_tags.cpp
  dump_text.cpp
  records.cpp
  swf_file.cpp
  tag.cpp
  tag_factory.cpp)
list(TRANSFORM VELA_FLASH_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
