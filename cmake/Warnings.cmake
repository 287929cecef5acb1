# Warnings shared by every target of the project.
add_library(drovane_warnings INTERFACE)
target_compile_options(drovane_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Wformat=2 -Wimplicit-fallthrough
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
